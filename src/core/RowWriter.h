#pragma once

#include "core/Database.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace core {

class Filter;

// One column of a row to write and its value: saves are built from one list of these, so a
// value can never be bound to another column's place.
struct ColumnValue {
    QString column; // from a fixed list in the code, never from input
    QVariant value;
};
using ColumnValues = QVector<ColumnValue>;

// insert into table (c1, c2 ...) values (:c0, :c1 ...), each value bound to its column.
void insertRow(Database& db, const QString& table, const ColumnValues& row);
// The same, but a value that a unique column already holds (or any other constraint the row
// breaks) writes nothing and returns false instead of failing: the caller's transaction goes on
// and can try another value. Must run inside a transaction.
bool insertRowUnlessTaken(Database& db, const QString& table, const ColumnValues& row);

// The row of table whose key column ID is key, every column; empty when there is none. For a
// form that acts on the row of a list it shows, as stored now.
RecordSet rowOfKey(Database& db, const QString& table, qlonglong key);

// What a save to a row that was read before came to: another till or window may have deleted
// the row meanwhile. That is an ordinary outcome the form reports in its own words, not an
// engine failure (those throw DbError with the engine's code).
enum class SaveResult { Saved, Gone };

// Every record an operation writes names the operator who did it: an empty name means the
// operation did not come through a logged-in session, a fault of the program, and nothing is
// written. Throws std::logic_error.
void requireOperator(const QString& operatorName);

// update table set c1=:c0, ... for the rows that which takes (never every row: throws
// std::logic_error). Returns the number of rows changed.
int updateRows(Database& db, const QString& table, const ColumnValues& row, const Filter& which);

} // namespace core
