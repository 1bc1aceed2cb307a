#pragma once

#include "core/RowWriter.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace core {
class Database;
}

namespace consumption {

// The member of a sale, as the lookup at the counter reads it.
struct SaleMember {
    QString card;
    QString name;
    QString category;
    double balance = 0;
    double uses = 0;
    double points = 0;
    QString passwordHash; // empty: the member has no consumption password
};

enum class LookupResult { Found, Lost, Missing };

// Looks a card up for a sale: a card reported lost is refused before anything else.
LookupResult lookUpSaleMember(core::Database& db, const QString& card, SaleMember& member);

// The shopping guides in table order, for the guide list of every sale: names and numbers.
struct Guides {
    QStringList names;
    QStringList numbers;
};
Guides listGuides(core::Database& db);

// Whether typed is the member's consumption password; a member without one takes an empty entry.
bool consumptionPasswordMatches(const QString& typed, const QString& storedHash);

// A transaction id: the local time "YYYYMMDDHHMMSS" and five random digits, 19 characters.
QString newTransactionId();

// A sale by prepaid uses: the uses deducted and the points earned, both whole numbers.
struct UsesSale {
    QString card;
    int uses = 0;
    int points = 0;
    QString operatorName;
    QString guide;
    QString memo;
};

enum class UsesSaleResult { Recorded, NotEnoughUses };

// Deducts the uses and adds the points to the member, and appends the sale's DealJlb row, in one
// transaction. The uses are checked again against the value stored now, so two sales cannot
// spend the same uses; NotEnoughUses writes nothing. Returns the transaction id through id.
// Throws core::DbError when the member is gone or a write fails.
UsesSaleResult recordUsesSale(core::Database& db, const UsesSale& sale, QString* id = nullptr);

// Appends a DealJlb row under a fresh transaction id, drawing the random part again when the id
// is taken (two sales in one second). Returns the id. Runs inside the caller's transaction.
QString appendSale(core::Database& db, core::ColumnValues row);

} // namespace consumption
