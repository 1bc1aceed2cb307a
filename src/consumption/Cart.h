#pragma once

#include "core/Money.h"
#include "core/Receipt.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

namespace consumption {

// One line of a goods cart.
struct CartLine {
    QString sequence; // 序号: "00001", "00002", …
    QString code;
    QString name;
    QString unit;
    QString category;
    core::Money listPrice;
    core::Money finalPrice; // whole cents
    core::Quantity quantity;
    core::Money amount; // final price × quantity, to the cent

    // What the line would cost at list price, to the cent as its amount is.
    core::Money due() const { return listPrice.times(quantity).roundedToCents(); }
};

// The line amount: quantity × final price, rounded to the cent (a weight can give a fraction
// of one), so that the lines as shown add up to the total shown.
core::Money lineAmount(core::Money finalPrice, core::Quantity quantity);

// The sums of a cart: due at list prices, charged at final prices, and the difference, each the
// sum of what its lines show.
struct CartTotals {
    core::Money due;
    core::Money charged;
    core::Money discount;
};
CartTotals cartTotals(const QVector<CartLine>& lines);

// The next line's sequence text: the highest so far + 1, five digits ("00001" for the first).
QString nextSequence(const QVector<CartLine>& lines);

// The final unit price for a list price at the member's discount factor, rounded to the cent as
// it is computed (3.50 × 0.95 = 3.33), so that the grid, the totals and the receipt agree. The
// factor applies unless it is empty or the text "0" (a factor "0" means full price here).
QString finalPriceFor(const QString& listPrice, const QString& factor);
// The same for a factor stepped by hand, where "0" gives a price of 0.
QString discountedPrice(const QString& listPrice, const QString& factor);

// The cart of one sale dialog, held in memory until checkout: nothing is written before, and
// no other till sees it. Also the model of the cart grid.
class CartModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CartModel(QObject* parent = nullptr);

    const QVector<CartLine>& lines() const { return lines_; }
    // Adds a line, numbered after the others.
    void add(CartLine line);
    void remove(int row);
    void clear();
    // How much of the goods the cart holds already, over all its lines.
    core::Quantity quantityOf(const QString& code) const;
    // The lines as the receipt lists them, in cart order.
    QVector<core::ReceiptLine> receiptLines() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<CartLine> lines_;
};

} // namespace consumption
