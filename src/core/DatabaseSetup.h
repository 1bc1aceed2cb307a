#pragma once

#include <QString>

namespace core {

class Database;

// The password of operator "001" in a delivered database; the login dialog points it out.
inline const QString kInitialAdminPassword = QStringLiteral("888");
// Versions 2 to 5 added the indexes of resources/indexes.sql (3: the goods searches, 4: the
// record pages' totals and searches, the statistics by guide and by operator, 5: the events); an
// older file gets them on open.
constexpr int kSchemaVersion = 5;
constexpr int kOldestSchemaVersion = 1;

// Creates a new encrypted database file with every table and the rows the program needs to
// start: operator 001 with all flags, category 普通会员, the settings row and the marker.
// Refuses to overwrite an existing file. Throws DbError or std::runtime_error.
void createDatabase(const QString& path, const QString& key);

// The statements of resources/schema.sql (tables) and resources/indexes.sql.
QString schemaSql();
QString indexesSql();

// Brings a file of an older version (already checked to be ours) up to kSchemaVersion: adds
// indexes only, never changes a table. One transaction; false when it could not be done (the
// program still works on the older version, only slower).
bool upgradeSchema(Database& db);

} // namespace core
