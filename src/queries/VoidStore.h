#pragma once

#include "core/Money.h"
#include "queries/RecordStore.h"

#include <QString>
#include <QVector>
#include <optional>

namespace core {
class Database;
}

namespace queries {

// One goods line of a cart sale, as the void gives it back to stock.
struct VoidLine {
    QString code;
    QString name;
    core::Quantity quantity;
    core::Money amount;
};

// A record as a void would take it back: what it is, and what goes back to the card (signed: a
// recharge's void takes the balance it added) and to the customer.
struct VoidCandidate {
    RecordKind kind = RecordKind::Sales;
    qlonglong key = 0;
    QString saleId; // sales only
    QString card;
    QString memberName;
    QString time;
    QString saleKind; // sales only: 手工结算, 商品结算 or 计次消费
    bool voided = false;
    QVector<QPair<QString, QString>> figures; // the record's amounts, as the dialog shows them
    core::Money balanceChange;
    core::Quantity usesChange;
    core::Quantity pointsChange;
    core::Money cashBack;
    QVector<VoidLine> lines;
};

// The record of this kind with this key as stored now; none when it is gone.
std::optional<VoidCandidate> voidCandidate(core::Database& db, RecordKind kind, qlonglong key);

enum class VoidOutcome {
    Voided,
    Gone,          // the record was deleted meanwhile
    AlreadyVoided, // at this or another till
    MemberGone,    // the member of the record was deleted
    PointsShort,   // the member has spent the points the void takes back
    BalanceShort,  // the money the void takes back is no longer on the card
    UsesShort,     // the uses the void takes back are no longer on the card
};

struct VoidResult {
    VoidOutcome outcome = VoidOutcome::Gone;
    core::Quantity missing;              // PointsShort, BalanceShort, UsesShort: how much is missing
    std::optional<VoidCandidate> record; // Voided: what was voided
    QString voidTime;
};

// The longest reason a void takes.
constexpr int kVoidReasonLength = 100;

// Voids the record in one transaction: marks it (only if not voided yet, in the same statement),
// gives the card back what the record took and takes back what it gave (only if still there, in
// the same statement), returns a cart sale's quantities to stock, and writes its VoidJlb row.
// Anything but Voided writes nothing. Throws core::DbError when a write fails.
VoidResult voidRecord(core::Database& db, RecordKind kind, qlonglong key, const QString& reason,
                      const QString& operatorName);

// What the operator is told when a void is refused.
QString voidRefusalText(const VoidResult& result);

} // namespace queries
