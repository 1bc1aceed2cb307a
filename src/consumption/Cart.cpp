/*
 * Holds the goods cart of a sale and the arithmetic behind it. Free helpers work out line amounts,
 * cart totals, sequence numbers and discounted prices, each rounded to the cent. CartModel keeps
 * the lines in memory and serves them as a seven-column table to the cart grid. Lines enter
 * through add, which numbers them with nextSequence, and leave through remove or clear, each
 * wrapped in the matching Qt model calls so that attached views stay in step. receiptLines turns
 * the same lines into the keyed rows that a receipt template fills.
 */
#include "consumption/Cart.h"

#include "core/Numbers.h"

namespace consumption {

namespace {

// The grid's column order. ColumnCount sizes kTitles and is what columnCount reports, so a new
// column goes before ColumnCount and needs its title at the same index in kTitles.
enum Column { Code, Name, Category, ListPrice, FinalPrice, Quantity, Amount, ColumnCount };

const char* const kTitles[ColumnCount] = {"商品编码", "商品名称", "商品分类", "商品售价",
                                          "最终价格", "数量",     "总金额"};

} // namespace

// The rounding is done per line, not on the total. For example, a final price of 3.33 at a weighed
// quantity of 1.5 is 4.995 before it is rounded to the cent here.
core::Money lineAmount(core::Money finalPrice, core::Quantity quantity) {
    return finalPrice.times(quantity).roundedToCents();
}

// due adds each line's list-price cost, rounded per line. charged adds the stored line amounts,
// and discount is the difference. For example, lines due 7.00 and 4.50 that are charged 6.00 and
// 4.50 give a discount of 1.00.
CartTotals cartTotals(const QVector<CartLine>& lines) {
    CartTotals t;
    for (const CartLine& l : lines) {
        t.due += l.due();
        t.charged += l.amount;
    }
    t.discount = t.due - t.charged;
    return t;
}

QString nextSequence(const QVector<CartLine>& lines) {
    int highest = 0;
    for (const CartLine& l : lines)
        highest = std::max(highest, l.sequence.toInt());
    return QStringLiteral("%1").arg(highest + 1, 5, 10, QLatin1Char('0'));
}

// When the factor is empty or "0", the list price text is returned as given, without reformatting.
// Any other factor goes through discountedPrice.
QString finalPriceFor(const QString& listPrice, const QString& factor) {
    if (factor.isEmpty() || factor == QLatin1String("0"))
        return listPrice;
    return discountedPrice(listPrice, factor);
}

// Both texts are multiplied as numbers and the product is rounded to the cent before it is
// formatted. Unlike finalPriceFor, a factor "0" yields a price of 0.
QString discountedPrice(const QString& listPrice, const QString& factor) {
    return core::formatGeneral(core::toNumber(listPrice).times(core::toNumber(factor)).roundedToCents());
}

CartModel::CartModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void CartModel::add(CartLine line) {
    // Any sequence the caller set is overwritten. The number is fixed before the row is announced,
    // so the view never sees the line without one.
    line.sequence = nextSequence(lines_);
    beginInsertRows({}, int(lines_.size()), int(lines_.size()));
    lines_ << std::move(line);
    endInsertRows();
}

void CartModel::remove(int row) {
    // A row out of range is ignored. The remaining lines keep their numbers, so the sequence may
    // show a gap.
    if (row < 0 || row >= lines_.size())
        return;
    beginRemoveRows({}, row, row);
    lines_.removeAt(row);
    endRemoveRows();
}

void CartModel::clear() {
    beginResetModel();
    lines_.clear();
    endResetModel();
}

// Codes are matched without regard to case, and the quantity is summed over every matching line.
// The result is what the checkout will take from stock for that item.
core::Quantity CartModel::quantityOf(const QString& code) const {
    core::Quantity quantity;
    for (const CartLine& l : lines_)
        if (l.code.compare(code, Qt::CaseInsensitive) == 0)
            quantity += l.quantity;
    return quantity;
}

// The keys match the cart fields in templateLineFields, so a template's [名称] or [金额] picks them
// up. Prices and amounts get two decimals; the quantity uses the general format.
QVector<core::ReceiptLine> CartModel::receiptLines() const {
    QVector<core::ReceiptLine> out;
    for (const CartLine& l : lines_)
        out << core::ReceiptLine{{QStringLiteral("序号"), l.sequence},
                                 {QStringLiteral("编码"), l.code},
                                 {QStringLiteral("名称"), l.name},
                                 {QStringLiteral("单位"), l.unit},
                                 {QStringLiteral("分类名称"), l.category},
                                 {QStringLiteral("售价"), core::formatTwoDecimals(l.listPrice)},
                                 {QStringLiteral("最终价"), core::formatTwoDecimals(l.finalPrice)},
                                 {QStringLiteral("数量"), core::formatGeneral(l.quantity)},
                                 {QStringLiteral("金额"), core::formatTwoDecimals(l.amount)}};
    return out;
}

int CartModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines_.size());
}

int CartModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CartModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= lines_.size())
        return {};
    const CartLine& l = lines_.at(index.row());
    // Every column from ListPrice onwards holds a number and is right-aligned. Beyond alignment,
    // only display text is served.
    if (role == Qt::TextAlignmentRole && index.column() >= ListPrice)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Code:
        return l.code;
    case Name:
        return l.name;
    case Category:
        return l.category;
    case ListPrice:
        return core::formatMoney(l.listPrice);
    case FinalPrice:
        return core::formatMoney(l.finalPrice);
    case Quantity:
        return core::formatGeneral(l.quantity);
    case Amount:
        return core::formatMoney(l.amount);
    default:
        return {};
    }
}

QVariant CartModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Titles are given only for horizontal display headers of the known columns. Everything else
    // falls back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromUtf8(kTitles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace consumption
