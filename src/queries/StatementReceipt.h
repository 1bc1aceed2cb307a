#pragma once

#include "core/Receipt.h"
#include "queries/StatementStore.h"

namespace queries {

// What the statement's print (StatementReport.rmf) is given: the member, the range, the opening,
// totals and closing figures, the check, and one line per operation.
struct StatementReceipt {
    core::ReceiptVariables variables;
    QVector<core::ReceiptLine> lines;
};

// range: the days shown as the operator chose them ("全部日期", "2026-12-01 至 2026-12-14").
StatementReceipt statementReceipt(const Statement& statement, const QString& range,
                                  const QString& operatorName, const QString& printedAt);

// The figures of a card as the statement writes them: "余额 150.50，次数 7，积分 20".
QString statementFigures(core::Money balance, core::Quantity uses, core::Quantity points);

} // namespace queries
