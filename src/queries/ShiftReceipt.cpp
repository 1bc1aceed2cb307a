/*
 * Turns a shift close into the variables of its printed receipt, one short key per figure. Counts
 * are plain integers, amounts have two decimals, and quantities use the general form. Expected
 * cash and difference come from ShiftClose itself, just as shiftRow stores them, so a receipt and
 * the stored row show the same numbers.
 */
#include "queries/ShiftReceipt.h"

namespace queries {

// An empty start is the case of an operator with no earlier closed shift. The receipt then shows a
// note instead of a blank.
QString shiftStartText(const QString& start) {
    return start.isEmpty() ? QStringLiteral("（首次交班）") : start;
}

core::ReceiptVariables shiftReceipt(const ShiftClose& c, const QString& printedAt) {
    const ShiftFigures& f = c.shift.figures;
    const auto n = [](qlonglong v) { return QString::number(v); };
    // xjsr is cash kept (charged less card deduction), yyxj is the expected cash and ce is counted
    // less expected. For example, if 450 is expected and 440 is counted, ce is -10.00. printedAt
    // goes in as given.
    return {{QStringLiteral("op"), c.shift.operatorName},
            {QStringLiteral("ks"), shiftStartText(c.shift.start)},
            {QStringLiteral("js"), c.shift.end},
            {QStringLiteral("sg"), n(f.amountSales)},
            {QStringLiteral("sp"), n(f.cartSales)},
            {QStringLiteral("sc"), n(f.usesSales)},
            {QStringLiteral("xfje"), f.charged.toTwoDecimals()},
            {QStringLiteral("kkje"), f.cardDeduction.toTwoDecimals()},
            {QStringLiteral("xjsr"), f.cashKept().toTwoDecimals()},
            {QStringLiteral("kkcs"), f.usesDeducted.toGeneral()},
            {QStringLiteral("czbs"), n(f.recharges)},
            {QStringLiteral("czxj"), f.rechargeCash.toTwoDecimals()},
            {QStringLiteral("tkbs"), n(f.refunds)},
            {QStringLiteral("tkxj"), f.refundCash.toTwoDecimals()},
            {QStringLiteral("dhbs"), n(f.conversions)},
            {QStringLiteral("dhjf"), f.convertedPoints.toGeneral()},
            {QStringLiteral("dhje"), f.convertedMoney.toTwoDecimals()},
            {QStringLiteral("cxbs"), n(f.voids)},
            {QStringLiteral("thxj"), f.voidCash.toTwoDecimals()},
            {QStringLiteral("byj"), c.openingFloat.toTwoDecimals()},
            {QStringLiteral("yyxj"), c.expected().toTwoDecimals()},
            {QStringLiteral("sdxj"), c.counted.toTwoDecimals()},
            {QStringLiteral("ce"), c.difference().toTwoDecimals()},
            {QStringLiteral("jsr"), c.closedBy},
            {QStringLiteral("date"), printedAt}};
}

} // namespace queries
