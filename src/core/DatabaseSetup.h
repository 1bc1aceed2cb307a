#pragma once

#include "core/Engine.h"
#include "core/ServerAddress.h"

#include <QString>
#include <QVector>

namespace core {

class Database;

// The password of operator "001" in a delivered database; the login dialog points it out.
inline const QString kInitialAdminPassword = QStringLiteral("888");
// Versions 2 to 5 added the indexes of resources/indexes.sql (3: the goods searches, 4: the
// record pages' totals and searches, the statistics by guide and by operator, 5: the events);
// version 6 gave every table its own key column ID; version 7 (resources/schema7.sql) the voids
// and rights 62 to 65; version 8 (resources/schema8.sql) the operation log, the shifts and the
// goods' reorder levels. An older file gets them on open, an older server database too (from 6).
constexpr int kSchemaVersion = 8;
constexpr int kOldestSchemaVersion = 1;
constexpr int kKeyedSchemaVersion = 6;
constexpr int kVoidSchemaVersion = 7;
constexpr int kAuditSchemaVersion = 8;

// Creates a new encrypted database file with every table and the rows the program needs to
// start: operator 001 with all flags, category 普通会员, the settings row and the marker.
// Refuses to overwrite an existing file. Throws DbError or std::runtime_error.
void createDatabase(const QString& path, const QString& key);
// The same tables and rows in an empty database on a PostgreSQL server, in one transaction.
// Refuses a database that already holds tables. Throws DbError or std::runtime_error.
void createServerDatabase(const ServerAddress& address);

// The statements of resources/schema.sql (tables), resources/indexes.sql and
// resources/schema7.sql and schema8.sql (what versions 7 and 8 added and changed).
QString schemaSql();
QString indexesSql();
QString schema7Sql();
QString schema8Sql();

struct SchemaTable {
    QString name;
    QVector<SchemaColumn> columns;
};
// What the program itself creates (schema.sql, indexes.sql and, from version 7 and 8, schema7.sql
// and schema8.sql), read back from a database in memory, so that the schema is written in one
// place only. A version before 7 gives the schema of version 6.
struct ProgramSchema {
    QVector<SchemaObject> objects; // in the order they were made
    QVector<SchemaTable> tables;
};
const ProgramSchema& programSchema(int version = kSchemaVersion);

// Whether a table of the program got its key column ID with version 6 (every table but
// ChargeJlb), and the statement that made it before: the same without that column.
bool keyAddedWithVersion6(const QString& createTable);
QString tableBeforeVersion6(const QString& createTable);

// Brings a database of an older version (already checked to be ours) up to kSchemaVersion:
// rebuilds the tables that lack their key column (files before 6), keeping each row's engine row
// key as its key, adds the indexes, and makes the changes of versions 7 and 8. One transaction: false
// when it could not be done, and then the database is as it was.
bool upgradeSchema(Database& db);

} // namespace core
