/*
 * Turns a finished void into the variables and goods lines of its printed receipt. A result
 * without a record, as every refusal leaves it, gives an empty receipt. Otherwise each card change
 * is printed signed, and the cash back and each line's figures use the general number format. The
 * void time comes from the result rather than from the record.
 */
#include "queries/VoidReceipt.h"

#include "core/Numbers.h"

namespace queries {

namespace {
// A change to the card as the customer reads it: "+12.5", "-8".
QString signedAmount(core::Money m) {
    // Zero and gains get a leading plus, and a loss already carries its minus from formatting:
    // 12.5 prints as "+12.5" and -8 as "-8".
    return (m < core::Money() ? QString() : QStringLiteral("+")) + core::formatGeneral(m);
}
} // namespace

VoidReceipt voidReceipt(const VoidResult& result, const QString& what, const QString& reason,
                        const QString& operatorName) {
    VoidReceipt receipt;
    if (!result.record)
        return receipt;
    const VoidCandidate& r = *result.record;
    receipt.variables = {
        {QStringLiteral("lx"), r.saleKind.isEmpty() ? what : what + QLatin1Char(' ') + r.saleKind},
        {QStringLiteral("jyid"), r.saleId},
        {QStringLiteral("yssj"), r.time},
        {QStringLiteral("Kid"), r.card},
        {QStringLiteral("name"), r.memberName},
        {QStringLiteral("ye"), signedAmount(r.balanceChange)},
        {QStringLiteral("cs"), signedAmount(r.usesChange)},
        {QStringLiteral("jf"), signedAmount(r.pointsChange)},
        {QStringLiteral("xj"), core::formatGeneral(r.cashBack)},
        {QStringLiteral("yy"), reason},
        {QStringLiteral("op"), operatorName},
        {QStringLiteral("date"), result.voidTime}};
    for (const VoidLine& l : r.lines)
        receipt.lines.append({{QStringLiteral("编码"), l.code},
                              {QStringLiteral("名称"), l.name},
                              {QStringLiteral("数量"), core::formatGeneral(l.quantity)},
                              {QStringLiteral("金额"), core::formatGeneral(l.amount)}});
    return receipt;
}

} // namespace queries
