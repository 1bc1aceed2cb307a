// One sale by amount committed through the code the sale dialog runs (member re-read and updated,
// DealJlb row with a fresh transaction id, one transaction), beside a bare one-row insert
// transaction, both on a copy of the generated shop opened as the program opens it (WAL,
// synchronous=FULL, the schema's indexes).
#include "BenchSupport.h"
#include "consumption/SaleStore.h"
#include "core/Database.h"
#include "core/TDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

const QString kKey = QStringLiteral("QmzrTd");

// Sales change the shop: they run on a copy, removed again at the end, so the kept shop stays
// as generated.
class ShopCopy {
public:
    ShopCopy()
        : path_(bench::shopDatabase(bench::shopMembers()) + QStringLiteral(".sales")) {
        removeFiles();
        if (!QFile::copy(bench::shopDatabase(bench::shopMembers()), path_))
            qFatal("cannot copy the shop to %s", qPrintable(path_));
        db_.open(path_, kKey);
        core::TDM::verify(db_);
        db_.useDurableJournal();
    }
    ~ShopCopy() {
        db_.close();
        removeFiles();
    }
    core::Database& db() { return db_; }

private:
    void removeFiles() {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path_ + suffix);
    }
    QString path_;
    core::Database db_;
};

core::Database& shopCopy() {
    static ShopCopy copy;
    return copy.db();
}

// Members spread over the register, so each sale finds its row afresh.
const QStringList& cards() {
    static QStringList list;
    if (list.isEmpty())
        core::Query(shopCopy(), QStringLiteral("select 会员卡号 from Member where rowid % 97 = 0 limit 1000"))
            .forEachRow([](const QVector<QVariant>& row) { list << row.at(0).toString(); });
    return list;
}

void BM_AmountSale(benchmark::State& state) {
    core::Database& db = shopCopy();
    const QStringList& members = cards();
    int i = 0;
    for (auto _ : state) {
        consumption::AmountSale sale;
        sale.card = members.at(i++ % members.size());
        sale.due = 100;
        sale.charged = 88;
        sale.cash = 88;
        sale.discount = 12;
        sale.points = 8;
        sale.operatorName = QStringLiteral("系统管理员");
        sale.memo = QStringLiteral("bench");
        benchmark::DoNotOptimize(consumption::recordAmountSale(db, sale));
    }
}
BENCHMARK(BM_AmountSale)->Unit(benchmark::kMillisecond);

// Baseline: the same DealJlb row (same members, so the same index pages) inserted in its own
// transaction; nothing read, nothing else written.
void BM_AmountSale_baseline(benchmark::State& state) {
    core::Database& db = shopCopy();
    const QStringList& members = cards();
    static qlonglong n = 0; // ids stay unique over the runs the library makes
    int i = 0;
    for (auto _ : state) {
        core::Transaction t(db);
        core::Query(
            db, QStringLiteral("insert into DealJlb (会员卡号, 交易ID, 操作员, 交易时间, 交易日期, 应收金额, "
                               "实收金额, 实收现金, 优惠金额, 扣卡金额, 获得积分, 交易类型, 备注) values "
                               "(:kh, :id, '系统管理员', '2026-12-13 10:00:00', '2026-12-13', 100, 88, 88, "
                               "12, 0, 8, '手工结算', 'bench')"))
            .bind(QStringLiteral(":kh"), members.at(i++ % members.size()))
            .bind(QStringLiteral(":id"), QStringLiteral("bench-%1").arg(++n))
            .exec();
        t.commit();
    }
}
BENCHMARK(BM_AmountSale_baseline)->Name("BM_AmountSale/baseline")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench::runWithRatios(argc, argv);
}
