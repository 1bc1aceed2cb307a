#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace core {

class Database;

// How far a copy has got: the table, its rows copied so far and its rows in all.
using MigrationProgress = std::function<void(const QString& table, qint64 done, qint64 total)>;

// What the copy proved, table by table: "Member: 1000 rows, 3 sums", for the operator to read.
struct MigrationReport {
    QStringList tables;
};

// Copies every table of the program from a shop's database (already checked to be ours and of
// the program's version) into an empty server database, in one transaction of the server: the
// tables are made, every row keeps its key, and before the commit each table's row count and the
// exact sum of each of its number columns are compared on both sides. On any difference or
// failure nothing is kept on the server and std::runtime_error (or DbError) says why.
MigrationReport migrateToServer(Database& source, Database& server, const MigrationProgress& progress = {});

} // namespace core
