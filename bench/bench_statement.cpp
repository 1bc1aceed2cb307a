// The member statement of a member with 10,000 operations (sales of the three kinds, recharges,
// refunds and conversions) among 200,000 operations of 20,000 other members: what 对账单 reads,
// orders and works out, and the grid filled. The baseline reads the same rows of the three
// record tables by the card number and nothing more.
#include "BenchSupport.h"
#include "core/DatabaseSetup.h"
#include "core/RowWriter.h"
#include "core/TDM.h"
#include "queries/QueryColumns.h"
#include "queries/StatementStore.h"
#include "queries/TFrm_Statement.h"
#include "ui/RecordModel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

// Key that createDatabase and the TDM both receive; the file must be opened with the key it was
// created with.
const QString kKey = QStringLiteral("QmzrTd");
// Card whose statement is measured; it lies outside the others' cards, 10000000 to 10019999, so no
// other member's rows share it.
const QString kCard = QStringLiteral("88888888");
constexpr int kOperations = 10000;
constexpr int kOthers = 20000;

// Every row of the fill goes through core::insertRow, inside the one transaction fill opens.
void add(core::Database& db, const QString& table, const core::ColumnValues& row) {
    core::insertRow(db, table, row);
}

// The card's operations and the others', spread over two years.
void fill(core::Database& db) {
    // One transaction for all 210,000 operations and 20,001 members, so the fill commits once at
    // the end.
    core::Transaction t(db);
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));
    add(db, QStringLiteral("Member"),
        {{QStringLiteral("会员卡号"), kCard}, {QStringLiteral("姓名"), QStringLiteral("王芳")}});
    for (int m = 0; m < kOthers; ++m)
        add(db, QStringLiteral("Member"),
            {{QStringLiteral("会员卡号"), QString::number(10000000 + m)},
             {QStringLiteral("姓名"), QStringLiteral("会员")}});
    // The index i sets both the time, i × 3571 seconds after start, and the kind by i % 5: 0 a
    // recharge, 4 a conversion, 1 to 3 a sale, 3 being the count sale. Example: i = 3 gives a 次数结算
    // with 扣卡次数 1 and 扣卡金额 0 at 2025-01-01 11:58:33.
    const auto operation = [&](const QString& card, int i) {
        const QDateTime when = start.addSecs(qint64(i) * 3571);
        const QString time = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        switch (i % 5) {
        case 0:
            add(db, QStringLiteral("ChargeJlb"),
                {{QStringLiteral("会员卡号"), card},
                 {QStringLiteral("充值时间"), time},
                 {QStringLiteral("充值金额"), 100},
                 {QStringLiteral("次数"), 2},
                 {QStringLiteral("积分"), 10},
                 {QStringLiteral("实收金额"), 100}});
            break;
        case 4:
            add(db, QStringLiteral("BonusDhb"),
                {{QStringLiteral("会员卡号"), card},
                 {QStringLiteral("兑换时间"), time},
                 {QStringLiteral("积分"), 10},
                 {QStringLiteral("金额"), 0.1}});
            break;
        default:
            // The ID is the time to the second followed by the card's last five digits, e.g. 88888
            // for kCard.
            add(db, QStringLiteral("DealJlb"),
                {{QStringLiteral("交易ID"), when.toString(QStringLiteral("yyyyMMddHHmmss")) + card.right(5)},
                 {QStringLiteral("会员卡号"), card},
                 {QStringLiteral("交易时间"), time},
                 {QStringLiteral("交易日期"), when.date().toString(Qt::ISODate)},
                 {QStringLiteral("交易类型"),
                  i % 5 == 3 ? QStringLiteral("次数结算") : QStringLiteral("手工结算")},
                 {QStringLiteral("实收金额"), 12.5},
                 {QStringLiteral("扣卡金额"), i % 5 == 3 ? 0 : 12.5},
                 {QStringLiteral("扣卡次数"), i % 5 == 3 ? 1 : 0},
                 {QStringLiteral("获得积分"), 1}});
        }
    };
    for (int i = 0; i < kOperations; ++i)
        operation(kCard, i);
    // Each other member gets ten operations, i % kOthers picking the member; their index i /
    // kOthers + i % 7 runs only from 0 to 15, so their rows fall within the first 15 × 3571
    // seconds.
    for (int i = 0; i < kOthers * 10; ++i)
        operation(QString::number(10000000 + i % kOthers), i / kOthers + i % 7);
    t.commit();
}

core::TDM& shopWithLongHistory() {
    // Statics built on the first call, so the fill happens once, before any timing; dm is
    // destroyed before folder, closing the database before the folder is removed.
    static QTemporaryDir folder;
    static std::unique_ptr<core::TDM> dm = [] {
        const QString path = folder.filePath(QStringLiteral("statement.db"));
        core::createDatabase(path, kKey);
        auto opened = std::make_unique<core::TDM>(path, kKey);
        fill(opened->db());
        return opened;
    }();
    return *dm;
}

void BM_MemberStatement(benchmark::State& state) {
    core::Database& db = shopWithLongHistory().db();
    // A one-column grid, enough to time statementRows and setRecords filling it.
    ui::RecordModel grid({{QStringLiteral("时间"), QStringLiteral("时间")}});
    qlonglong lines = 0;
    for (auto _ : state) {
        // The statement is read and worked out afresh in every iteration; lines keeps the last
        // count for the counter.
        const auto statement = queries::memberStatement(db, kCard);
        grid.setRecords(queries::statementRows(*statement));
        lines = statement->lines.size();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_MemberStatement)->Unit(benchmark::kMillisecond);

void BM_MemberStatement_baseline(benchmark::State& state) {
    core::Database& db = shopWithLongHistory().db();
    for (auto _ : state) {
        qlonglong rows = 0;
        // Three reads by card, with no ordering, merging or running totals: only the rows the
        // statement starts from.
        for (const char* sql :
             {"select 交易ID, 交易时间, 交易类型, 实收金额, 扣卡金额, 扣卡次数, 获得积分, 操作员 from "
              "DealJlb where 会员卡号=:kh",
              "select ID, 充值时间, 充值金额, 次数, 积分, 操作员 from ChargeJlb where 会员卡号=:kh",
              "select ID, 兑换时间, 积分, 金额, 操作员 from BonusDhb where 会员卡号=:kh"})
            core::Query(db, QString::fromUtf8(sql))
                .bind(QStringLiteral(":kh"), kCard)
                .forEachRow([&rows](const QVector<QVariant>&) { ++rows; });
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_MemberStatement_baseline)->Name("BM_MemberStatement/baseline")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Offscreen platform, so QApplication needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithRatios(argc, argv);
}
