#pragma once

#include "core/Filter.h"
#include "core/Keyset.h"
#include "core/ListSource.h"
#include "core/RowWriter.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace core {

// A statement over joined tables or grouped rows, which a table's own list cannot page: the rows
// come in the order of keys, expressions that tell every row apart (the grouped expressions of a
// grouped statement) and are never null. Every text is fixed in the code; values are bound.
struct KeysetStatement {
    QString select;   // the select list
    QString from;     // the tables, with their aliases
    Filter filter;    // the rows it takes, and how the tables join
    QString groupBy;  // empty: the rows are not grouped
    QStringList keys; // the order; the last one is each row's RowKey
};

// Reads a KeysetStatement a page at a time, through Keyset as every list does. The list keeps its
// own order; a click on a column title does not change it.
class KeysetList : public ListSource {
public:
    KeysetList(Database& db, KeysetStatement statement);

    RecordSet next(int count) override;
    qlonglong total() override;
    bool sortBy(const QString& column, bool descending) override;

private:
    Keyset keyset() const;

    Database& db_;
    KeysetStatement statement_;
    QVector<QVariant> last_; // the keys of the last row delivered; empty before the first page
};

std::unique_ptr<ListSource> keysetList(Database& db, KeysetStatement statement);

} // namespace core
