#pragma once

#include <QString>

namespace core {

class Database;

// The password of operator "001" in a delivered database; the login dialog points it out.
inline const QString kInitialAdminPassword = QStringLiteral("888");
constexpr int kSchemaVersion = 1;

// Creates a new encrypted database file with every table and the rows the program needs to
// start: operator 001 with all flags, category 普通会员, the settings row and the marker.
// Refuses to overwrite an existing file. Throws DbError or std::runtime_error.
void createDatabase(const QString& path, const QString& key);

// The statements of resources/schema.sql.
QString schemaSql();

} // namespace core
