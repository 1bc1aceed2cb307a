#pragma once

#include "core/ListSource.h"
#include "core/RowWriter.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace queries {

// A statement over joined tables or grouped rows, which a table's own list cannot page: the rows
// come in the order of keys, expressions that tell every row apart (the grouped expressions of a
// grouped statement) and are never null. Every text but the parameters is fixed in the code.
struct KeysetStatement {
    QString select;                // the select list
    QString from;                  // the tables, with their aliases
    QString where;                 // the filter, with :parameters
    QString groupBy;               // empty: the rows are not grouped
    QStringList keys;              // the order; the last one is each row's RowKey
    core::ColumnValues parameters; // bound to the filter
};

// Reads a KeysetStatement a page at a time: each page starts after the keys of the last row
// delivered, so with an index that holds the rows in key order a page costs what the first one
// does, and no statement stays open between pages. The list keeps its own order; a click on a
// column title does not change it.
class KeysetList : public core::ListSource {
public:
    KeysetList(core::Database& db, KeysetStatement statement);

    core::RecordSet next(int count) override;
    qlonglong total() override;
    bool sortBy(const QString& column, bool descending) override;

private:
    QString afterLast(int key) const;

    core::Database& db_;
    KeysetStatement statement_;
    QVector<QVariant> last_; // the keys of the last row delivered; empty before the first page
};

std::unique_ptr<core::ListSource> keysetList(core::Database& db, KeysetStatement statement);

} // namespace queries
