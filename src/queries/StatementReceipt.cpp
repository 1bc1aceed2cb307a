/*
 * Turns a computed Statement into the variables and per-operation lines that the statement print
 * fills in. statementReceipt fills the header variables from the statement's opening, totals,
 * closing and stored figures. It then appends one seven-field line for each statement line, in the
 * statement's order. statementFigures gives the shared balance, uses and points wording for the
 * opening, closing and card figures.
 */
#include "queries/StatementReceipt.h"

namespace queries {

namespace {
// A change as the customer reads it: "+12.5", "-8", "0".
QString signedFigure(core::Money m) {
    // Zero is not greater than Money(), so it gets no sign, and a negative value gets its minus
    // from toGeneral.
    return (m > core::Money() ? QStringLiteral("+") : QString()) + m.toGeneral();
}
} // namespace

QString statementFigures(core::Money balance, core::Quantity uses, core::Quantity points) {
    // The balance always shows two decimals, while uses and points use the general form.
    return QStringLiteral("余额 %1，次数 %2，积分 %3")
        .arg(balance.toTwoDecimals(), uses.toGeneral(), points.toGeneral());
}

StatementReceipt statementReceipt(const Statement& s, const QString& range, const QString& operatorName,
                                  const QString& printedAt) {
    StatementReceipt receipt;
    // hd sets the end figures, computed from every operation, against what the card stores; on a
    // mismatch it appends the stored figures, so the reader sees both.
    receipt.variables = {
        {QStringLiteral("Kid"), s.card},
        {QStringLiteral("name"), s.name},
        {QStringLiteral("fw"), range},
        {QStringLiteral("qc"), statementFigures(s.openingBalance, s.openingUses, s.openingPoints)},
        {QStringLiteral("hj"),
         QStringLiteral("金额 %1，余额变动 %2，次数变动 %3，积分变动 %4")
             .arg(s.totals.amount.toTwoDecimals(), s.totals.balanceChange.toTwoDecimals(),
                  s.totals.usesChange.toGeneral(), s.totals.pointsChange.toGeneral())},
        {QStringLiteral("qm"), statementFigures(s.endBalance, s.endUses, s.endPoints)},
        {QStringLiteral("hd"), s.agreesWithCard()
                                   ? QStringLiteral("与卡内一致")
                                   : QStringLiteral("与卡内不一致，卡内为") +
                                         statementFigures(s.storedBalance, s.storedUses, s.storedPoints)},
        {QStringLiteral("op"), operatorName},
        {QStringLiteral("date"), printedAt}};
    // left(16) drops the seconds and keeps "YYYY-MM-DD HH:MM"; a voided operation stays as a line,
    // with a marker after its kind.
    for (const StatementLine& l : s.lines)
        receipt.lines.append(
            {{QStringLiteral("时间"), l.time.left(16)},
             {QStringLiteral("类别"), l.voided ? l.kind + QStringLiteral("（已撤销）") : l.kind},
             {QStringLiteral("金额"), l.amount.toGeneral()},
             {QStringLiteral("余额变动"), signedFigure(l.balanceChange)},
             {QStringLiteral("余额"), l.balance.toGeneral()},
             {QStringLiteral("次数"), l.uses.toGeneral()},
             {QStringLiteral("积分"), l.points.toGeneral()}});
    return receipt;
}

} // namespace queries
