/*
 * Gives the column lists that the goods grids show. Each entry names a record field, then the
 * header caption, with a display format and further settings where given. Prices and wages use
 * Money, while stock and commission rate use General.
 */
#include "goods/GoodsColumns.h"

namespace goods {

using ui::DisplayFormat;

// The nine fields match goodsQuery's sortable list in GoodsStore, in the same order.
QVector<ui::Column> goodsColumns() {
    return {
        {QStringLiteral("编码"), QStringLiteral("商品编码"), DisplayFormat::Plain, false, 100},
        {QStringLiteral("分类名称"), QStringLiteral("商品分类"), DisplayFormat::Plain, false, 90},
        {QStringLiteral("名称"), QStringLiteral("商品名称"), DisplayFormat::Plain, false, 140},
        {QStringLiteral("单位"), QStringLiteral("单位"), DisplayFormat::Plain, false, 50},
        {QStringLiteral("进价"), QStringLiteral("商品进价"), DisplayFormat::Money, false, 80},
        {QStringLiteral("售价"), QStringLiteral("商品售价"), DisplayFormat::Money, false, 80},
        {QStringLiteral("库存"), QStringLiteral("库存数量"), DisplayFormat::General, false, 70},
        {QStringLiteral("条码"), QStringLiteral("条码"), DisplayFormat::Plain, false, 110},
        {QStringLiteral("备注"), QStringLiteral("备注"), DisplayFormat::Plain, false, 120},
    };
}

QVector<ui::Column> goodsCategoryColumns() {
    const QString name = QStringLiteral("分类名称");
    // A single column whose field and caption are both 分类名称.
    return {{name, name}};
}

// In the guides' columns, 工资 and 其它 are money amounts, shown under the captions 基本工资 and 其它补助.
QVector<ui::Column> guideColumns() {
    return {
        {QStringLiteral("编号"), QStringLiteral("编号"), DisplayFormat::Plain, false, 60},
        {QStringLiteral("姓名"), QStringLiteral("姓名"), DisplayFormat::Plain, false, 70},
        {QStringLiteral("性别"), QStringLiteral("性别"), DisplayFormat::Plain, false, 40},
        {QStringLiteral("电话"), QStringLiteral("电话"), DisplayFormat::Plain, false, 100},
        {QStringLiteral("提成率"), QStringLiteral("提成率"), DisplayFormat::General, false, 55},
        {QStringLiteral("工资"), QStringLiteral("基本工资"), DisplayFormat::Money, false, 75},
        {QStringLiteral("其它"), QStringLiteral("其它补助"), DisplayFormat::Money, false, 75},
        {QStringLiteral("备注"), QStringLiteral("备注"), DisplayFormat::Plain, false, 80},
    };
}

} // namespace goods
