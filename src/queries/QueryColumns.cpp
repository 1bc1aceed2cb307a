/*
 * Defines the column lists of the query pages, the exported lists, the shift list and the member
 * statement. Each column is a ui::Column holding its field name, its shown title, its display
 * format, whether zero shows as an empty cell, and its width. plain() and money() turn UTF-8
 * literals into titles. statementRows() turns a Statement into a RecordSet whose field names are
 * taken from statementColumns(), so those names always match the columns.
 */
#include "queries/QueryColumns.h"

#include "queries/StatementStore.h"

namespace queries {

using ui::DisplayFormat;

namespace {

// Converts the title from a UTF-8 byte literal, so callers can pass a narrow string. Zero values
// stay visible.
ui::Column plain(const QString& field, const char* title, int width) {
    return {field, QString::fromUtf8(title), DisplayFormat::Plain, false, width};
}
// Works like plain() but uses the money format. Zeros still show unless the column is wrapped by
// zeroEmpty().
ui::Column money(const QString& field, const char* title, int width) {
    return {field, QString::fromUtf8(title), DisplayFormat::Money, false, width};
}
// The sales list leaves its zero amounts, points and uses empty, so that a sale shows only what
// it moved.
ui::Column zeroEmpty(ui::Column c) {
    // Takes the column by value and returns the changed copy, so it can wrap plain() or money()
    // directly inside a list.
    c.zeroShowsEmpty = true;
    return c;
}

} // namespace

// Some fields come from the columns:: constants and the rest are spelled here. Every one must
// match a field name in the rows the list is given.
QVector<ui::Column> salesRecordColumns() {
    return {plain(columns::kSaleId, "消费ID", 150),
            plain("会员卡号", "会员卡号", 90),
            plain("姓名", "会员姓名", 75),
            plain(columns::kSaleTime, "消费时间", 140),
            zeroEmpty(money("应收金额", "应收金额", 80)),
            zeroEmpty(money("实收金额", "实收金额", 80)),
            zeroEmpty(money("优惠金额", "优惠金额", 80)),
            zeroEmpty(money("扣卡金额", "扣除卡内金额", 90)),
            zeroEmpty(money("实收现金", "实收现金", 80)),
            zeroEmpty(plain("扣卡次数", "扣除消费次数", 90)),
            zeroEmpty(plain("获得积分", "获得积分", 65)),
            plain(columns::kPayment, "支付方式", 70),
            plain("导购员", "导购员", 60),
            plain("备注", "备注", 100),
            plain("操作员", "操作员", 70)};
}

QVector<ui::Column> rechargeRecordColumns() {
    // Every width here is 0, whereas the sales list gives each of its columns an explicit width.
    return {plain("会员卡号", "会员卡号", 0), plain("姓名", "会员姓名", 0), plain("充值时间", "充值时间", 0),
            money("充值金额", "充值金额", 0), plain("积分", "充积分", 0),   plain("次数", "充消费次数", 0),
            money("实收金额", "实收金额", 0), plain("操作员", "操作员", 0)};
}

QVector<ui::Column> conversionRecordColumns() {
    // For the points column and the amount column, the title differs from the field name.
    return {plain("会员卡号", "会员卡号", 0), plain("姓名", "会员姓名", 0),
            plain("兑换时间", "兑换时间", 0), plain("积分", "扣除的积分数量", 0),
            money("金额", "获得金额", 0),     plain("操作员", "操作员", 0)};
}

QVector<ui::Column> goodsSalesGridColumns() {
    // These columns are written out in full rather than through plain() and money(). None of them
    // blanks its zeros, and "售价" and "优惠价" are shown under different titles.
    return {
        {QStringLiteral("交易ID"), QStringLiteral("交易ID"), DisplayFormat::Plain, false, 160},
        {QStringLiteral("商品编码"), QStringLiteral("商品编码"), DisplayFormat::Plain, false, 90},
        {QStringLiteral("商品名称"), QStringLiteral("商品名称"), DisplayFormat::Plain, false, 130},
        {QStringLiteral("分类名称"), QStringLiteral("分类名称"), DisplayFormat::Plain, false, 80},
        {QStringLiteral("售价"), QStringLiteral("原始价格"), DisplayFormat::Money, false, 80},
        {QStringLiteral("优惠价"), QStringLiteral("销售价格"), DisplayFormat::Money, false, 80},
        {QStringLiteral("数量"), QStringLiteral("销售数量"), DisplayFormat::Plain, false, 70},
        {QStringLiteral("金额"), QStringLiteral("总金额"), DisplayFormat::Money, false, 90},
        {QStringLiteral("交易时间"), QStringLiteral("销售时间"), DisplayFormat::Plain, false, 150},
        {QStringLiteral("导购员"), QStringLiteral("导购员"), DisplayFormat::Plain, false, 80},
        {QStringLiteral("操作员"), QStringLiteral("操作员"), DisplayFormat::Plain, false, 80},
    };
}

QVector<ui::Column> guideSalesColumns() {
    // Only the amount and count columns blank their zeros. A sale that moved no cash, or used no
    // count, therefore leaves that cell empty.
    return {
        {QStringLiteral("导购员"), QStringLiteral("导购员"), DisplayFormat::Plain, false, 90},
        {QStringLiteral("交易ID"), QStringLiteral("交易ID"), DisplayFormat::Plain, false, 160},
        // Zero amounts and counts show as empty cells.
        {QStringLiteral("实收金额"), QStringLiteral("消费金额"), DisplayFormat::Money, true, 90},
        {QStringLiteral("扣卡次数"), QStringLiteral("消费次数"), DisplayFormat::Plain, true, 70},
        {QStringLiteral("交易时间"), QStringLiteral("消费时间"), DisplayFormat::Plain, false, 150},
    };
}

QVector<ui::Column> salesSummaryColumns() {
    // The Ssxj, KidJe and Kidcs fields keep their names as they stand. The count column uses
    // General rather than Money because it holds no amount.
    return {
        {columns::kSaleDay, QStringLiteral("日期"), DisplayFormat::Plain, false, 90},
        {columns::kDaySales, QStringLiteral("销售金额"), DisplayFormat::Money, false, 90},
        {QStringLiteral("Ssxj"), QStringLiteral("实收现金"), DisplayFormat::Money, false, 90},
        {QStringLiteral("KidJe"), QStringLiteral("扣除卡内金额"), DisplayFormat::Money, false, 95},
        {QStringLiteral("Kidcs"), QStringLiteral("扣除卡内消费次数"), DisplayFormat::General, false, 120},
    };
}

QVector<ui::Column> stockGridColumns() {
    // Only the lower stock limit blanks its zero, so a zero limit shows as an empty cell while a
    // zero stock still shows 0.
    return {
        {QStringLiteral("编码"), QStringLiteral("商品编码"), DisplayFormat::Plain, false, 90},
        {QStringLiteral("名称"), QStringLiteral("商品名称"), DisplayFormat::Plain, false, 150},
        {QStringLiteral("单位"), QStringLiteral("单位"), DisplayFormat::Plain, false, 50},
        {QStringLiteral("分类名称"), QStringLiteral("商品分类"), DisplayFormat::Plain, false, 90},
        {QStringLiteral("售价"), QStringLiteral("商品售价"), DisplayFormat::Money, false, 80},
        {QStringLiteral("库存"), QStringLiteral("库存数量"), DisplayFormat::General, false, 70},
        {QStringLiteral("库存下限"), QStringLiteral("库存下限"), DisplayFormat::General, true, 70},
        {QStringLiteral("条码"), QStringLiteral("商品条码"), DisplayFormat::Plain, false, 120},
        {QStringLiteral("备注"), QStringLiteral("备注说明"), DisplayFormat::Plain, false, 150},
    };
}

// Its order of fields must be the order in which statementRows() pushes each line's values.
// Reordering one without the other would put values under the wrong names.
QVector<ui::Column> statementColumns() {
    return {plain(QStringLiteral("时间"), "时间", 140),
            plain(QStringLiteral("类别"), "类别", 70),
            plain(QStringLiteral("单号"), "单号", 170),
            money(QStringLiteral("金额"), "金额", 80),
            money(QStringLiteral("余额变动"), "余额变动", 80),
            {QStringLiteral("次数变动"), QStringLiteral("次数变动"), DisplayFormat::General, false, 70},
            {QStringLiteral("积分变动"), QStringLiteral("积分变动"), DisplayFormat::General, false, 70},
            // The figures after each line are no amounts to add up: a workbook's totals leave them out.
            {QStringLiteral("余额"), QStringLiteral("余额"), DisplayFormat::General, false, 90},
            {QStringLiteral("次数"), QStringLiteral("次数"), DisplayFormat::General, false, 60},
            {QStringLiteral("积分"), QStringLiteral("积分"), DisplayFormat::General, false, 60},
            plain(QStringLiteral("操作员"), "操作员", 90)};
}

// Builds one row for each statement line, with its values in the order of statementColumns()
// followed by the voided flag. A statement with no lines gives a RecordSet that has the names but
// no rows.
core::RecordSet statementRows(const Statement& statement) {
    QStringList names;
    for (const ui::Column& c : statementColumns())
        names << c.field;
    // This trailing field has no column of its own, yet it travels with each row. Its value is 1
    // for a voided line and 0 otherwise.
    names << columns::kVoided;
    QVector<QVector<QVariant>> rows;
    rows.reserve(statement.lines.size());
    // A voided line keeps all its figures, and only its kind gets "（已撤销）" appended; for example, a
    // kind of "充值" becomes "充值（已撤销）".
    for (const StatementLine& l : statement.lines)
        rows.push_back({l.time, l.voided ? l.kind + QStringLiteral("（已撤销）") : l.kind, l.reference,
                        l.amount.toVariant(), l.balanceChange.toVariant(), l.usesChange.toVariant(),
                        l.pointsChange.toVariant(), l.balance.toVariant(), l.uses.toVariant(),
                        l.points.toVariant(), l.operatorName, l.voided ? 1 : 0});
    return core::RecordSet(names, rows);
}

QVector<ui::Column> shiftColumns() {
    // Serves the count columns whose title is the field name itself, shown in the General format.
    const auto general = [](const char* field, int width) {
        return ui::Column{QString::fromUtf8(field), QString::fromUtf8(field), DisplayFormat::General, false,
                          width};
    };
    // Counts use General and amounts use Money. Several amount fields carry a title that differs
    // from their field name; for example, "充值现金" is shown as "充值收现".
    return {plain(QStringLiteral("操作员"), "交班操作员", 80),
            plain(QStringLiteral("开始时间"), "开始时间", 140),
            plain(columns::kShiftEnd, "结束时间", 140),
            general("手工笔数", 65),
            general("商品笔数", 65),
            general("次数笔数", 65),
            money(QStringLiteral("消费金额"), "消费金额", 85),
            money(QStringLiteral("扣卡金额"), "扣卡金额", 85),
            money(QStringLiteral("现金收入"), "现金收入", 85),
            general("扣卡次数", 65),
            general("充值笔数", 65),
            money(QStringLiteral("充值现金"), "充值收现", 85),
            general("退款笔数", 65),
            money(QStringLiteral("退款现金"), "退款付现", 85),
            general("兑换笔数", 65),
            general("兑换积分", 65),
            money(QStringLiteral("兑换金额"), "兑换金额", 85),
            general("撤销笔数", 65),
            money(QStringLiteral("退还现金"), "撤销退还现金", 95),
            money(QStringLiteral("备用金"), "备用金", 85),
            money(QStringLiteral("应有现金"), "应有现金", 85),
            money(QStringLiteral("实点现金"), "实点现金", 85),
            money(QStringLiteral("差额"), "差额", 85),
            plain(QStringLiteral("结算人"), "结算人", 80)};
}

} // namespace queries
