/*
 * Builds the column lists for two sale grids: the goods picker's stock list and the lines of one
 * cart sale. Each call returns a new vector, with entries in the order listed. Each entry holds
 * two names, a ui::DisplayFormat where the value is money or a general number (left empty for
 * text), a false flag and a number.
 */
#include "consumption/SaleColumns.h"

namespace consumption {

QVector<ui::Column> goodsPickerColumns() {
    return {{QStringLiteral("编码"), QStringLiteral("编码"), {}, false, 90},
            {QStringLiteral("分类名称"), QStringLiteral("商品分类"), {}, false, 70},
            {QStringLiteral("名称"), QStringLiteral("商品名称"), {}, false, 130},
            {QStringLiteral("单位"), QStringLiteral("单位"), {}, false, 40},
            {QStringLiteral("库存"), QStringLiteral("数量"), ui::DisplayFormat::General, false, 50},
            {QStringLiteral("售价"), QStringLiteral("售价"), ui::DisplayFormat::Money, false, 65},
            {QStringLiteral("进价"), QStringLiteral("进价"), ui::DisplayFormat::Money, false, 65}};
}

// An entry's two names can differ, as with 售价 and 原始价格 or 优惠价 and 交易价格, so the pair is not one
// name written twice.
QVector<ui::Column> saleLineColumns() {
    return {{QStringLiteral("商品编码"), QStringLiteral("商品编码"), {}, false, 100},
            {QStringLiteral("商品名称"), QStringLiteral("商品名称"), {}, false, 140},
            {QStringLiteral("分类名称"), QStringLiteral("分类名称"), {}, false, 80},
            {QStringLiteral("单位"), QStringLiteral("单位"), {}, false, 45},
            {QStringLiteral("售价"), QStringLiteral("原始价格"), ui::DisplayFormat::Money, false, 75},
            {QStringLiteral("优惠价"), QStringLiteral("交易价格"), ui::DisplayFormat::Money, false, 75},
            {QStringLiteral("数量"), QStringLiteral("购买数量"), ui::DisplayFormat::General, false, 70},
            {QStringLiteral("金额"), QStringLiteral("总金额"), ui::DisplayFormat::Money, false, 80}};
}

} // namespace consumption
