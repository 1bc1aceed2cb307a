// Sales committed through the code the sale dialogs run, each beside the same rows written by bare
// statements, on a copy of the generated shop opened as the program opens it (WAL,
// synchronous=FULL, the schema's indexes); and the goods picker's narrowing per key beside the
// engine's scan of the same predicate.
#include "BenchSupport.h"
#include "consumption/CartStore.h"
#include "consumption/SaleStore.h"
#include "consumption/TFrmSpList.h"
#include "core/Database.h"
#include "core/TDM.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>

namespace {

using bench::pressKey;
using bench::shop;

// Sales change the shop: they run on a copy, removed again at the end, so the kept shop stays
// as generated.
class ShopCopy {
public:
    ShopCopy()
        : path_(bench::shopDatabase(bench::shopMembers()) + QStringLiteral(".sales")) {
        removeFiles();
        if (!QFile::copy(bench::shopDatabase(bench::shopMembers()), path_))
            qFatal("cannot copy the shop to %s", qPrintable(path_));
        bench::openShop(db_, path_);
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
        core::Query(shopCopy(), QStringLiteral("select 会员卡号 from Member where ID % 97 = 0 limit 1000"))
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
        sale.due = core::Money::fromInteger(100);
        sale.charged = core::Money::fromInteger(88);
        sale.cash = core::Money::fromInteger(88);
        sale.discount = core::Money::fromInteger(12);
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

// Ten goods spread over the shop's goods, as a cart holds them.
QVector<consumption::CartLine> cartOfTen(int round) {
    static QVector<consumption::CartLine> goods;
    if (goods.isEmpty())
        core::Query(shopCopy(),
                    QStringLiteral("select 编码, 名称, 单位, 分类名称, 售价 from Spb where ID % 7 = 0 "
                                   "limit 200"))
            .forEachRow([](const QVector<QVariant>& row) {
                consumption::CartLine l;
                l.code = row.at(0).toString();
                l.name = row.at(1).toString();
                l.unit = row.at(2).toString();
                l.category = row.at(3).toString();
                l.listPrice = core::Money::fromStored(row.at(4));
                l.finalPrice = l.listPrice;
                l.quantity = core::Quantity::fromInteger(1);
                l.amount = l.listPrice;
                goods << l;
            });
    QVector<consumption::CartLine> cart;
    for (int i = 0; i < 10; ++i)
        cart << goods.at((round * 10 + i) % goods.size());
    return cart;
}

void BM_CartCheckout(benchmark::State& state) {
    core::Database& db = shopCopy();
    // Stock enough for every round: the checkout refuses to oversell.
    core::Query(db, QStringLiteral("update Spb set 库存=1e9")).exec();
    const QStringList& members = cards();
    int i = 0;
    for (auto _ : state) {
        const QVector<consumption::CartLine> cart = cartOfTen(i);
        consumption::CartSale sale;
        sale.card = members.at(i++ % members.size());
        sale.due = sale.charged = sale.cash = consumption::cartTotals(cart).charged;
        sale.points = 3;
        sale.operatorName = QStringLiteral("系统管理员");
        benchmark::DoNotOptimize(consumption::recordCartSale(db, sale, cart));
    }
}
BENCHMARK(BM_CartCheckout)->Unit(benchmark::kMillisecond);

// Baseline: the same writes by bare statements in one transaction: the member, the record, ten
// lines and ten stock decrements, with nothing read or checked.
void BM_CartCheckout_baseline(benchmark::State& state) {
    core::Database& db = shopCopy();
    const QStringList& members = cards();
    static qlonglong n = 0;
    int i = 0;
    for (auto _ : state) {
        const QVector<consumption::CartLine> cart = cartOfTen(i);
        const QString card = members.at(i++ % members.size());
        const QString id = QStringLiteral("cart-%1").arg(++n);
        core::Transaction t(db);
        core::Query(db, QStringLiteral("update Member set 余额=余额-0, 积分=积分+3 where 会员卡号=:kh"))
            .bind(QStringLiteral(":kh"), card)
            .exec();
        core::Query(
            db, QStringLiteral("insert into DealJlb (会员卡号, 交易ID, 操作员, 交易时间, 交易日期, 应收金额, "
                               "实收金额, 实收现金, 获得积分, 交易类型) values (:kh, :id, '系统管理员', "
                               "'2026-12-13 10:00:00', '2026-12-13', 100, 100, 100, 3, '商品结算')"))
            .bind(QStringLiteral(":kh"), card)
            .bind(QStringLiteral(":id"), id)
            .exec();
        core::Query line(
            db, QStringLiteral("insert into DealMxb (交易ID, 商品编码, 商品名称, 分类名称, 单位, 操作员, "
                               "售价, 优惠价, 数量, 金额) values (:id, :bm, :mc, :fl, :dw, '系统管理员', "
                               ":sj, :sj, 1, :sj)"));
        core::Query stock(db, QStringLiteral("update Spb set 库存=库存-1 where 编码=:bm"));
        for (const consumption::CartLine& l : cart) {
            line.bind(QStringLiteral(":id"), id)
                .bind(QStringLiteral(":bm"), l.code)
                .bind(QStringLiteral(":mc"), l.name)
                .bind(QStringLiteral(":fl"), l.category)
                .bind(QStringLiteral(":dw"), l.unit)
                .bind(QStringLiteral(":sj"), l.listPrice.toVariant())
                .exec();
            stock.bind(QStringLiteral(":bm"), l.code).exec();
        }
        t.commit();
    }
}
BENCHMARK(BM_CartCheckout_baseline)->Name("BM_CartCheckout/baseline")->Unit(benchmark::kMillisecond);

// The goods picker on a shop of 20,000 goods.
core::Database& goodsShop() {
    static core::Database db;
    if (!db.isOpen())
        bench::openShop(db, bench::shopDatabase(2000, 20000));
    return db;
}

// Opening the picker: every goods item's search text read into memory, the categories, the first
// screen.
void BM_GoodsPickerOpen(benchmark::State& state) {
    for (auto _ : state) {
        consumption::TFrmSpList picker(goodsShop());
        benchmark::DoNotOptimize(
            picker.findChild<QTableView*>(QStringLiteral("DbGSpb"))->model()->rowCount());
    }
}
BENCHMARK(BM_GoodsPickerOpen)->Unit(benchmark::kMillisecond);

// Baseline: the engine reading the same three columns of every goods item.
void BM_GoodsPickerOpen_baseline(benchmark::State& state) {
    for (auto _ : state) {
        qlonglong n = 0;
        core::Query(goodsShop(), QStringLiteral("select ID, 拼音, 名称, 编码 from Spb"))
            .forEachRow([&n](const QVector<QVariant>&) { ++n; });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_GoodsPickerOpen_baseline)->Name("BM_GoodsPickerOpen/baseline")->Unit(benchmark::kMillisecond);

// What an operator types into the picker, one key after the other; each benchmark measures the
// last key: initials, a name's first character, a code's digits.
const QStringList kPickerTyped{"k", "kl", "可", "00", "0012"};

void BM_GoodsPickerKey(benchmark::State& state) {
    const QString typed = kPickerTyped.at(state.range(0));
    consumption::TFrmSpList picker(goodsShop());
    auto* search = picker.findChild<QLineEdit*>(QStringLiteral("SpEdt1"));
    auto* grid = picker.findChild<QTableView*>(QStringLiteral("DbGSpb"));
    search->setText(typed);
    search->end(false);
    for (auto _ : state) {
        state.PauseTiming();
        pressKey(search, Qt::Key_Backspace, QString());
        state.ResumeTiming();
        pressKey(search, Qt::Key_unknown, typed.back());
        benchmark::DoNotOptimize(grid->model()->rowCount());
    }
    state.counters["rows"] = grid->model()->rowCount();
    state.SetLabel(typed.toStdString());
}
BENCHMARK(BM_GoodsPickerKey)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Baseline: the engine scanning the same predicate over initials, name and code, reading the
// rows of the first screen (200) and counting all that match, as the picker shows both.
void BM_GoodsPickerKey_baseline(benchmark::State& state) {
    const QString pattern = QLatin1Char('%') + kPickerTyped.at(state.range(0)) + QLatin1Char('%');
    for (auto _ : state) {
        int rows = 0;
        core::Query(goodsShop(),
                    QStringLiteral("select ID, * from Spb where 拼音||名称||编码 like :p limit 200"))
            .bind(QStringLiteral(":p"), pattern)
            .forEachRow([&rows](const QVector<QVariant>&) { ++rows; });
        const core::RecordSet count =
            core::Query(goodsShop(),
                        QStringLiteral("select count(*) from Spb where 拼音||名称||编码 like :p"))
                .bind(QStringLiteral(":p"), pattern)
                .open();
        benchmark::DoNotOptimize(rows + count.value(0, 0).toInt());
    }
}
BENCHMARK(BM_GoodsPickerKey_baseline)
    ->Name("BM_GoodsPickerKey/baseline")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithRatios(argc, argv);
}
