#pragma once

#include "core/Database.h"
#include "core/RowWriter.h"

#include <QString>
#include <optional>

namespace storedvalue {

// The columns a member is found by on the points page, in the order of its choice list.
enum class FindBy { Card = 0, Initials = 1, Name = 2 };

struct MemberAccount {
    QString card;
    QString name;
    QString mobile;
    core::Money balance;
    core::Quantity uses;
    core::Quantity points;
};

// The row keys of the members whose column equals text, in table order: a name or initials may
// match many members, and the operator must pick the one meant.
QVector<qlonglong> findMemberKeys(core::Database& db, FindBy by, const QString& text);
// The member with this row key; none when it is gone.
std::optional<MemberAccount> memberAccount(core::Database& db, qlonglong key);

// Money credited per point, as the business settings hold it (empty when there is no setting).
QString pointsRateText(core::Database& db);

struct Conversion {
    core::Quantity points; // the points converted: those stored at the moment of converting
    core::Money money;     // points × rate (to four places), added to the balance
};

// What a conversion came to. Only Converted writes anything. PointsMoving: the points changed
// under every one of several attempts (other tills spending them); the operator may try again.
enum class ConversionResult { Converted, NoPoints, MemberGone, PointsMoving };

// Converts the member's whole points into balance at rate: the member row and its BonusDhb
// record in one transaction. The points are those stored when the conversion runs, so a
// second conversion finds none. Throws core::DbError when a write fails.
ConversionResult convertPoints(core::Database& db, const QString& card, core::Money rate,
                               const QString& operatorName);

// What a recharge adds to a card (any of it may be negative: a refund) and the money received.
struct Recharge {
    core::Money amount;
    core::Quantity uses;
    core::Quantity points;
    core::Money received;
};

// Adds the recharge to the member's balance, uses and points and writes its ChargeJlb record, in
// one transaction. Gone (nothing written) when the member was deleted meanwhile; throws
// core::DbError when a write fails.
core::SaveResult recharge(core::Database& db, const QString& card, const Recharge& r,
                          const QString& operatorName);

} // namespace storedvalue
