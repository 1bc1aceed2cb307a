/*
 * Builds the column lists for the event, birthday and low-stock grids. In each entry, the first
 * text is a column of the table that ReminderStore lists for that grid (EventTxb, Member or Spb),
 * and the second is its Chinese label.
 */
#include "reminders/ReminderColumns.h"

namespace reminders {

QVector<ui::Column> eventColumns() {
    return {{QStringLiteral("Title"), QStringLiteral("事件标题"), {}, false, 160},
            {QStringLiteral("Content"), QStringLiteral("提醒内容"), {}, false, 360},
            {QStringLiteral("Alert_date"), QStringLiteral("提醒日期"), {}, false, 90},
            {QStringLiteral("Alert_State"), QStringLiteral("提醒状态"), {}, false, 0}};
}

QVector<ui::Column> birthdayColumns() {
    // 生日 holds the member's month-day key and 出生年 the year, so the two show as separate columns.
    return {{QStringLiteral("会员卡号"), QStringLiteral("会员卡号"), {}, false, 100},
            {QStringLiteral("姓名"), QStringLiteral("会员姓名"), {}, false, 80},
            {QStringLiteral("性别"), QStringLiteral("性别"), {}, false, 40},
            {QStringLiteral("电话"), QStringLiteral("电话"), {}, false, 90},
            {QStringLiteral("手机"), QStringLiteral("手机"), {}, false, 100},
            {QStringLiteral("EMail"), QStringLiteral("电子邮件"), {}, false, 120},
            {QStringLiteral("生日"), QStringLiteral("生日-月日"), {}, false, 70},
            {QStringLiteral("出生年"), QStringLiteral("生日-年"), {}, false, 60},
            {QStringLiteral("地址"), QStringLiteral("住址"), {}, false, 0}};
}

QVector<ui::Column> lowStockColumns() {
    using ui::DisplayFormat;
    // Only the low-stock grid names a display format: Plain for its text columns and General for
    // its two quantities. The other grids leave the format at its default.
    return {{QStringLiteral("编码"), QStringLiteral("商品编码"), DisplayFormat::Plain, false, 100},
            {QStringLiteral("名称"), QStringLiteral("商品名称"), DisplayFormat::Plain, false, 160},
            {QStringLiteral("分类名称"), QStringLiteral("商品分类"), DisplayFormat::Plain, false, 90},
            {QStringLiteral("单位"), QStringLiteral("单位"), DisplayFormat::Plain, false, 50},
            {QStringLiteral("库存"), QStringLiteral("库存数量"), DisplayFormat::General, false, 80},
            {QStringLiteral("库存下限"), QStringLiteral("库存下限"), DisplayFormat::General, false, 0}};
}

} // namespace reminders
