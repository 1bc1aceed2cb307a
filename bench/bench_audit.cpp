// The operation log's viewer at 1,000,000 rows (a year of a busy shop: 5 operators, every kind):
// what 操作日志 reads to show its first screen and its count, for the last seven days, one
// operator's, one kind's, and the whole year. The baseline reads the same first screen straight
// from the time index and nothing more.
#include "BenchSupport.h"
#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/DatabaseSetup.h"
#include "core/TDM.h"
#include "settings/AuditStore.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

const QString kKey = QStringLiteral("QmzrTd");
constexpr int kRows = 1000000;
const QDate kToday(2026, 12, 14);

// One row every 31.5 seconds over the year up to today, by turns of the operators and the kinds.
void fill(core::Database& db) {
    core::Transaction t(db);
    // The kinds by turns: a CASE over their codes.
    QString kind = QStringLiteral("CASE i / 5 % %1").arg(core::auditKinds().size());
    for (int k = 0; k < core::auditKinds().size(); ++k)
        kind += QStringLiteral(" WHEN %1 THEN '%2'").arg(k).arg(core::auditKinds().at(k).code);
    kind += QStringLiteral(" END");
    db.execScript(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < %1) "
            "INSERT INTO AuditJlb (记录时间, 操作员编号, 操作员, 类别, 说明, 对象, 变更前, 变更后) "
            "SELECT datetime('%2', '-' || ((%1 - i) * 63 / 2) || ' seconds'), '00' || (1 + i % 5), "
            "'店员' || (1 + i % 5), %3, "
            "'充值 卡号 ' || (80000000 + i % 90000) || '：金额 100.00 元', 80000000 + i % 90000, "
            "'余额=20', '余额=120' FROM n;")
            .arg(kRows - 1)
            .arg(QDateTime(kToday, QTime(20, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), kind));
    t.commit();
}

core::TDM& shopWithAYearOfLog() {
    static QTemporaryDir folder;
    static std::unique_ptr<core::TDM> dm = [] {
        const QString path = folder.filePath(QStringLiteral("audit.db"));
        core::createDatabase(path, kKey);
        auto opened = std::make_unique<core::TDM>(path, kKey);
        fill(opened->db());
        return opened;
    }();
    return *dm;
}

settings::AuditFilter filterOf(int which) {
    switch (which) {
    case 1:
        return {kToday.addDays(-6), kToday, QStringLiteral("003"), {}};
    case 2:
        return {kToday.addDays(-6), kToday, {}, QStringLiteral("sale")};
    case 3:
        return {kToday.addDays(-365), kToday, {}, {}};
    default:
        return {kToday.addDays(-6), kToday, {}, {}};
    }
}

// The viewer's first screen and its count, as 查询 reads them.
void BM_AuditViewer(benchmark::State& state) {
    core::Database& db = shopWithAYearOfLog().db();
    const settings::AuditFilter filter = filterOf(int(state.range(0)));
    qlonglong total = 0;
    for (auto _ : state) {
        std::unique_ptr<core::ListSource> list = settings::auditList(db, filter);
        benchmark::DoNotOptimize(list->next(200));
        total = list->total();
    }
    state.counters["rows"] = double(total);
}
BENCHMARK(BM_AuditViewer)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->ArgName("seven_days0_operator1_kind2_year3")
    ->Unit(benchmark::kMillisecond);

void BM_AuditViewer_baseline(benchmark::State& state) {
    core::Database& db = shopWithAYearOfLog().db();
    for (auto _ : state) {
        qlonglong rows = 0;
        core::Query(db, QStringLiteral("select * from AuditJlb where 记录时间>=:f and 记录时间<=:t "
                                       "order by 记录时间 desc, ID desc limit 200"))
            .bind(QStringLiteral(":f"), core::formatDate(kToday.addDays(-6)))
            .bind(QStringLiteral(":t"), core::formatDate(kToday) + QStringLiteral(" 23:59:59"))
            .forEachRow([&rows](const QVector<QVariant>&) { ++rows; });
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_AuditViewer_baseline)->Name("BM_AuditViewer/baseline")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithRatios(argc, argv);
}
