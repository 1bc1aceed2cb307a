#pragma once

#include "consumption/Cart.h"
#include "consumption/SaleStore.h"
#include "core/ListSource.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {
class Database;
}

namespace consumption {

// A goods item as the cart sale reads it.
struct SaleGoods {
    QString code;
    QString barcode;
    QString name;
    QString unit;
    QString category;
    core::Money price;
    core::Quantity stock;
};

enum class GoodsKey { Code, Barcode };

// The goods item whose code (or barcode) is text, blanks around it ignored; none when unknown.
std::optional<SaleGoods> findSaleGoods(core::Database& db, GoodsKey key, const QString& text);
// The goods item of a picker row key; none when it was deleted meanwhile.
std::optional<SaleGoods> saleGoodsByKey(core::Database& db, qlonglong key);

// The goods picker's lists: every goods item, those of a category (the name as given, no
// wildcards), and the rows of given keys (the matches of the picker's search).
std::unique_ptr<core::ListSource> allGoods(core::Database& db);
std::unique_ptr<core::ListSource> goodsOfCategory(core::Database& db, const QString& category);
std::unique_ptr<core::ListSource> goodsByKey(core::Database& db, QVector<qlonglong> keys);
// What the picker searches, for every goods item: the row key and its initials, name and code
// written one after the other.
void forEachGoodsSearchText(core::Database& db,
                            const std::function<void(qlonglong key, const QString& text)>& visit);
// The goods categories in table order.
QStringList goodsCategories(core::Database& db);

// A checkout of the cart, as the operator confirmed it in the payment window.
// The record written is that of any sale paid in money.
using CartSale = AmountSale;

struct CartSaleOutcome {
    enum Result { Recorded, BalanceShort, StockShort, MemberGone, GoodsGone } result = Recorded;
    QString id;           // the transaction id, when recorded
    CartLine shortLine;   // StockShort, GoodsGone: the goods, with the quantity the cart asks for in all
    core::Quantity stock; // StockShort: the stock stored now
};

// Records the checkout in one transaction: the member's balance and points, the DealJlb row
// "商品结算", one DealMxb row per line and the stock of every goods item. The balance and the
// stock stored now decide: a balance spent or stock sold meanwhile (at another till), the member
// or a goods item deleted since it was added, write nothing. A failed write throws core::DbError;
// nothing is written then either.
// What the operator is told when a goods item of the cart was deleted since it was added.
QString goodsGoneText(const CartLine& goods);
CartSaleOutcome recordCartSale(core::Database& db, const CartSale& sale, const QVector<CartLine>& lines);

// The lines of a recorded cart sale, for the transaction detail window.
std::unique_ptr<core::ListSource> saleLines(core::Database& db, const QString& id);

} // namespace consumption
