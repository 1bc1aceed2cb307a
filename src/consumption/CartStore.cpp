/*
 * Stores the cart sale: it reads goods from Spb for the picker and the cart, and it records a
 * checkout. Single-item lookups read one row into SaleGoods or return none. The list functions
 * hand pagedList or rowsByKey a query on Spb. recordCartSale runs inside a transaction that
 * retryConflicts may repeat. It charges the member when a card is given, then takes stock per
 * goods item in code order with guarded updates. Only when every item had enough does it write the
 * DealJlb sale and one DealMxb row per cart line and commit. Every refusal returns before the
 * commit.
 */
#include "consumption/CartStore.h"

#include "consumption/SaleStore.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/Numbers.h"

#include <QHash>
#include <algorithm>

namespace consumption {

namespace {

// Only row 0 is read, so if the key matches several rows the first one returned wins. The query is
// taken by rvalue so callers can build and bind it inline. Price and stock both come through
// money().
std::optional<SaleGoods> readGoods(core::Query&& q) {
    const core::RecordSet rs = q.open();
    if (rs.isEmpty())
        return std::nullopt;
    SaleGoods g;
    g.code = rs.text(0, QStringLiteral("编码"));
    g.barcode = rs.text(0, QStringLiteral("条码"));
    g.name = rs.text(0, QStringLiteral("名称"));
    g.unit = rs.text(0, QStringLiteral("单位"));
    g.category = rs.text(0, QStringLiteral("分类名称"));
    g.price = rs.money(0, QStringLiteral("售价"));
    g.stock = rs.money(0, QStringLiteral("库存"));
    return g;
}

// This must list every column readGoods reads by name.
const QString kGoodsColumns = QStringLiteral("编码, 条码, 名称, 单位, 分类名称, 售价, 库存");

// Selects every column so the picker's grid can show whatever Spb holds. Callers add a filter
// where they need one.
core::ListQuery goodsQuery() {
    core::ListQuery q;
    q.table = QStringLiteral("Spb");
    q.columns = QStringLiteral("*");
    return q;
}

// The cart's quantity of each goods item, in the order the items first appear.
QVector<CartLine> quantitiesByGoods(const QVector<CartLine>& lines) {
    // Keys on the case-folded code, so "a01" and "A01" merge. The first line's other fields are
    // kept and only its quantity grows. For example, A01×2, b02×1, a01×3 give A01×5, b02×1.
    QVector<CartLine> goods;
    QHash<QString, int> at;
    for (const CartLine& l : lines) {
        const QString key = l.code.toCaseFolded();
        if (const auto it = at.constFind(key); it != at.constEnd()) {
            goods[*it].quantity += l.quantity;
        } else {
            at.insert(key, int(goods.size()));
            goods << l;
        }
    }
    return goods;
}

} // namespace

std::optional<SaleGoods> findSaleGoods(core::Database& db, GoodsKey key, const QString& text) {
    // The key picks the column, and the text is trimmed before it is bound. An unknown code or
    // barcode yields no row and so none.
    const QString column = key == GoodsKey::Code ? QStringLiteral("编码") : QStringLiteral("条码");
    return readGoods(std::move(
        core::Query(db, QStringLiteral("select %1 from Spb where %2=:bm").arg(kGoodsColumns, column))
            .bind(QStringLiteral(":bm"), text.trimmed())));
}

// The key is Spb's ID, as the picker rows carry it.
std::optional<SaleGoods> saleGoodsByKey(core::Database& db, qlonglong key) {
    return readGoods(
        std::move(core::Query(db, QStringLiteral("select %1 from Spb where ID=:k").arg(kGoodsColumns))
                      .bind(QStringLiteral(":k"), key)));
}

std::unique_ptr<core::ListSource> allGoods(core::Database& db) {
    return core::pagedList(db, goodsQuery());
}

std::unique_ptr<core::ListSource> goodsOfCategory(core::Database& db, const QString& category) {
    core::ListQuery q = goodsQuery();
    // Equality, not like: a "%" or "_" in a category's name is part of the name.
    q.filter = core::Filter::equals(QStringLiteral("分类名称"), category);
    return core::pagedList(db, q);
}

// The keys are moved into rowsByKey, which reads those Spb rows only.
std::unique_ptr<core::ListSource> goodsByKey(core::Database& db, QVector<qlonglong> keys) {
    return core::rowsByKey(db, QStringLiteral("Spb"), std::move(keys));
}

void forEachGoodsSearchText(core::Database& db,
                            const std::function<void(qlonglong key, const QString& text)>& visit) {
    // Streams each row to visit without building a list. The text is 拼音, 名称 and 编码 joined with no
    // separator.
    core::Query(db, QStringLiteral("select ID, 拼音, 名称, 编码 from Spb"))
        .forEachRow([&visit](const QVector<QVariant>& row) {
            visit(row.at(0).toLongLong(), row.at(1).toString() + row.at(2).toString() + row.at(3).toString());
        });
}

QStringList goodsCategories(core::Database& db) {
    QStringList names;
    // Ordered by ID, so the categories appear in the order they were created in SpFlb.
    core::Query(db, QStringLiteral("select 分类名称 from SpFlb order by ID"))
        .forEachRow([&names](const QVector<QVariant>& row) { names << row.at(0).toString(); });
    return names;
}

// Names the item by both name and code, so the operator can find its line even when names repeat.
QString goodsGoneText(const CartLine& goods) {
    return QStringLiteral("商品【%1】（编码：%2）已被删除，本次收款没有完成。请从列表中删除该商品。")
        .arg(goods.name, goods.code);
}

CartSaleOutcome recordCartSale(core::Database& db, const CartSale& sale, const QVector<CartLine>& lines) {
    // The operator is checked before any database work and outside the retried block.
    core::requireOperator(sale.operatorName);
    CartSaleOutcome outcome;
    return core::retryConflicts([&] {
        core::Transaction t(db);
        // An empty card means no member is charged. Otherwise the deduction and points are charged
        // first; a short balance or a deleted member returns before any stock is touched.
        if (!sale.card.isEmpty()) {
            switch (chargeMember(db, sale.card, sale.cardDeduction, sale.points)) {
            case ChargeResult::Charged:
                break;
            case ChargeResult::BalanceShort:
                outcome.result = CartSaleOutcome::BalanceShort;
                return outcome;
            case ChargeResult::MemberGone:
                outcome.result = CartSaleOutcome::MemberGone;
                return outcome;
            }
        }
        // The stock stored now must cover what the cart asks for each goods item in all. The rows
        // are taken in the order of their codes: two tills selling the same goods then lock them in
        // the same order and never wait on each other in a circle.
        QVector<CartLine> byCode = quantitiesByGoods(lines);
        std::stable_sort(byCode.begin(), byCode.end(), [](const CartLine& a, const CartLine& b) {
            return a.code.toCaseFolded() < b.code.toCaseFolded();
        });
        for (const CartLine& goods : byCode) {
            // The check and the take happen in one statement: the row changes only if its stored
            // stock, rounded to 4 places, covers the quantity. For example, stock 3 against a cart
            // total of 5 changes 0 rows.
            const int changed =
                core::Query(db, QStringLiteral("update Spb set 库存=round(库存-:sl, 4) where 编码=:bm and "
                                               "round(库存, 4)>=:sl"))
                    .bind(QStringLiteral(":sl"), goods.quantity.toVariant())
                    .bind(QStringLiteral(":bm"), goods.code)
                    .exec();
            if (changed > 0)
                continue;
            // A failed update has two causes, told apart by reading the row again. No row means
            // the item was deleted (GoodsGone). A row means the stock is short, and the stock read
            // now is reported with the line.
            const core::RecordSet rs = core::Query(db, QStringLiteral("select 库存 from Spb where 编码=:bm"))
                                           .bind(QStringLiteral(":bm"), goods.code)
                                           .open();
            outcome.result = rs.isEmpty() ? CartSaleOutcome::GoodsGone : CartSaleOutcome::StockShort;
            outcome.shortLine = goods;
            if (rs.isEmpty())
                return outcome;
            outcome.stock = rs.money(0, QStringLiteral("库存"));
            return outcome;
        }
        // Reached only once every item's stock is taken. appendMoneySale writes the DealJlb row
        // with the type "商品结算" and returns the id that links the detail rows.
        outcome.id = appendMoneySale(db, sale, QStringLiteral("商品结算"));
        // Prepared once and rebound for each line. Rows follow the cart lines, not the merged
        // goods, so one item on two lines gives two DealMxb rows.
        core::Query line(
            db, QStringLiteral("insert into DealMxb (交易ID, 商品编码, 商品名称, 分类名称, 单位, 操作员, "
                               "导购员, 售价, 优惠价, 数量, 金额) values (:id, :bm, :mc, :fl, :dw, :op, "
                               ":dg, :sj, :yh, :sl, :je)"));
        for (const CartLine& l : lines) {
            line.bind(QStringLiteral(":id"), outcome.id)
                .bind(QStringLiteral(":bm"), l.code)
                .bind(QStringLiteral(":mc"), l.name)
                .bind(QStringLiteral(":fl"), l.category)
                .bind(QStringLiteral(":dw"), l.unit)
                .bind(QStringLiteral(":op"), sale.operatorName)
                .bind(QStringLiteral(":dg"), sale.guide)
                .bind(QStringLiteral(":sj"), l.listPrice.toVariant())
                .bind(QStringLiteral(":yh"), l.finalPrice.toVariant())
                .bind(QStringLiteral(":sl"), l.quantity.toVariant())
                .bind(QStringLiteral(":je"), l.amount.toVariant())
                .exec();
        }
        // The commit comes last, after the member charge, the stock and all rows are written in
        // this attempt.
        t.commit();
        return outcome;
    });
}

// Filtered by equality on 交易ID, so an id containing wildcard characters matches only itself.
std::unique_ptr<core::ListSource> saleLines(core::Database& db, const QString& id) {
    core::ListQuery q;
    q.table = QStringLiteral("DealMxb");
    q.columns = QStringLiteral("*");
    q.filter = core::Filter::equals(QStringLiteral("交易ID"), id);
    return core::pagedList(db, q);
}

} // namespace consumption
