#pragma once

#include <QString>

namespace core {
class Database;
}

namespace test {

// Turns a database of this program at path (closed) into a file as an older version (7 or before)
// left it: without what version 8 added; before 7 also the tables without what version 7 added (the void
// table, the void marks, rights 62 to 65, the sums indexes with the mark), before 6 also without the key
// column ID that version 6 added (ChargeJlb keeps its own), each row keeping its key as its rowid; then
// script runs (for example dropping the indexes that version did not have yet) and user_version is set. The
// file is left in a plain journal, so that reading it again needs no log files.
void makeOlderVersion(const QString& path, int version, const QString& script = QString());

// Statements that take out of a database what version 8 added (its indexes, columns and tables;
// an index it made again is made as version 7 made it), read from the schema files themselves.
// For either engine (the file engine cannot drop a column: makeOlderVersion makes such a table
// again instead).
QString undoVersion8Script();

// Takes what version 8 added out of a database on the server: the script above, and the search
// indexes the server makes of its own for the indexes version 8 added (those version 7 did not
// have), which the script cannot name.
void undoVersion8OnServer(core::Database& db);

} // namespace test
