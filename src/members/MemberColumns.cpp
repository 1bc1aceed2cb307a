/*
 * Builds the column lists of the three member grids. Each entry begins with the field read from a
 * row and the caption shown above it, and the card column uses columns::kCard, the same field name
 * the forms read.
 */
#include "members/MemberColumns.h"

namespace members {

using ui::DisplayFormat;

// The status field shown here is the text column that memberQuery computes, not the stored state
// code.
QVector<ui::Column> memberPageColumns() {
    return {
        {QStringLiteral("会员状态"), QStringLiteral("会员状态"), DisplayFormat::Plain, false, 100},
        {columns::kCard, QStringLiteral("会员卡号"), DisplayFormat::Plain, false, 100},
        {QStringLiteral("姓名"), QStringLiteral("会员姓名"), DisplayFormat::Plain, false, 80},
        {QStringLiteral("分类名称"), QStringLiteral("会员分类"), DisplayFormat::Plain, false, 80},
        {QStringLiteral("余额"), QStringLiteral("余额"), DisplayFormat::Money, false, 90},
        {QStringLiteral("次数"), QStringLiteral("剩余消费次数"), DisplayFormat::Plain, false, 95},
        {QStringLiteral("积分"), QStringLiteral("积分"), DisplayFormat::Plain, false, 70},
        {QStringLiteral("性别"), QStringLiteral("性别"), DisplayFormat::Plain, false, 45},
        {QStringLiteral("电话"), QStringLiteral("电话"), DisplayFormat::Plain, false, 100},
        {QStringLiteral("手机"), QStringLiteral("手机"), DisplayFormat::Plain, false, 100},
        {QStringLiteral("证件号"), QStringLiteral("证件号"), DisplayFormat::Plain, false, 170},
        {QStringLiteral("生日"), QStringLiteral("生日"), DisplayFormat::Plain, false, 50},
        {QStringLiteral("登记日期"), QStringLiteral("登记日期"), DisplayFormat::Plain, false, 140},
    };
}

// The picker passes {} as the format, so its columns use that member's default value.
QVector<ui::Column> memberPickerColumns() {
    return {{columns::kCard, QStringLiteral("会员卡号"), {}, false, 120},
            {QStringLiteral("姓名"), QStringLiteral("姓名"), {}, false, 90},
            {QStringLiteral("性别"), QStringLiteral("性别"), {}, false, 45},
            {QStringLiteral("分类名称"), QStringLiteral("会员分类"), {}, false, 100},
            {QStringLiteral("手机"), QStringLiteral("手机"), {}, false, 110}};
}

QVector<ui::Column> memberCategoryColumns() {
    // The discount column reads the 折扣显示 field that categoryList computes, so the default category
    // shows its text instead of a number. Only field and caption are given; the other members take
    // their defaults.
    return {{QStringLiteral("分类名称"), QStringLiteral("分类名称"), {}, false, 140},
            {QStringLiteral("折扣显示"), QStringLiteral("折扣率")}};
}

} // namespace members
