#pragma once

#include "core/Database.h"
#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

namespace queries {

// A member's statement: every operation on the card, oldest first, with what it changed and the
// balance, uses and points after it. The records carry the card number the member has now (a
// card replacement rewrites them), so the statement runs across replacements.

struct StatementLine {
    QString time; // "YYYY-MM-DD HH:MM:SS"
    QString kind; // 消费 (by amount), 商品消费, 次数消费, 充值, 退款, 积分兑换, 撤销
    bool voided = false; // an operation taken back later: its amount is not in the totals
    QString reference;   // the sale's 交易ID, or the record's row number; a void's: what it took back
    core::Money amount;  // what the operation was worth: charged, recharged, converted
    core::Money balanceChange;
    core::Quantity usesChange;
    core::Quantity pointsChange;
    core::Money balance; // after it
    core::Quantity uses;
    core::Quantity points;
    QString operatorName;
};

struct StatementTotals {
    core::Money amount; // of the operations not taken back
    core::Money balanceChange;
    core::Quantity usesChange;
    core::Quantity pointsChange;
};

struct Statement {
    QString card;
    QString name;
    // The figures before the first line shown: what the operations before the range left.
    core::Money openingBalance;
    core::Quantity openingUses;
    core::Quantity openingPoints;
    QVector<StatementLine> lines; // within the range
    StatementTotals totals;       // of the lines shown
    // What every operation of the card adds up to, and what the card holds.
    core::Money endBalance;
    core::Quantity endUses;
    core::Quantity endPoints;
    core::Money storedBalance;
    core::Quantity storedUses;
    core::Quantity storedPoints;
    bool agreesWithCard() const {
        return endBalance == storedBalance && endUses == storedUses && endPoints == storedPoints;
    }
};

// The statement of the member with this card between the two days (both included; an invalid
// day leaves that end open); none when there is no such member. Each record table is read by
// its card number index.
std::optional<Statement> memberStatement(core::Database& db, const QString& card, const QDate& from = {},
                                         const QDate& to = {});

} // namespace queries
