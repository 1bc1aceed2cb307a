#pragma once

#include <QString>
#include <QStringList>

namespace core {
class Database;
}

namespace settings {

// The tables that may be emptied, in the order they are emptied. Operators, settings, the
// marker and the scratch table are never among them.
const QStringList& clearableTables();

// Empties the tables (each one of clearableTables(); any other name is refused) in one
// transaction: all of them, or none. Throws DbError.
void clearTables(core::Database& db, const QStringList& tables);

// Whether a typed code opens the clearing: compared without surrounding blanks.
bool accessCodeMatches(const QString& typed, const QString& code);

} // namespace settings
