#pragma once

#include "core/Database.h"
#include "core/Filter.h"
#include "core/Keyset.h"
#include "core/RowWriter.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace core {

// The rows a list shows, delivered a page at a time in a fixed order, so that no screen holds
// a whole table. Every row carries its row key in the column RowKey.
class ListSource {
public:
    virtual ~ListSource() = default;
    // The rows after those already delivered, at most count of them; fewer means the end.
    virtual RecordSet next(int count) = 0;
    // How many rows the list has in all.
    virtual qlonglong total() = 0;
    // Starts again at the first row, in the order of column (empty: the list's own order).
    // False, changing nothing, when the list cannot be ordered by that column.
    virtual bool sortBy(const QString& column, bool descending) = 0;
    // The place (0 = first) in the current order of the first row whose stored column holds
    // value, -1 when no row of the list does; none when the list cannot tell without reading its
    // rows up to there. RowKey names the row key.
    virtual std::optional<qlonglong> placeOf(const QString& column, const QVariant& value) {
        Q_UNUSED(column);
        Q_UNUSED(value);
        return std::nullopt;
    }
};

// A list of the rows of one table that pass a filter.
struct ListQuery {
    QString table;                 // from a fixed list in the code
    QString columns;               // the select list, for example "*"
    ColumnValues selectParameters; // bound to the select list's own :parameters
    Filter filter;                 // the rows it shows; by default every row
    QStringList sortable;          // stored columns of the table a list may be ordered by
    // The list's own order, when it is not ordered by a column: by the row key; or, when
    // ownOrder is set, by that stored column (which the filter leaves no NULL in) and then the
    // row key, both in the direction of ownOrderDescending (newest first, for example).
    QString ownOrder;
    bool ownOrderDescending = false;
};

// Reads a ListQuery in pages through Keyset, ordered by the sort value and the row key, so that a
// page deep in the list costs what the first one does, given an index on the sort column.
class PagedQuery : public ListSource {
public:
    PagedQuery(Database& db, ListQuery query);

    RecordSet next(int count) override;
    qlonglong total() override;
    bool sortBy(const QString& column, bool descending) override;
    std::optional<qlonglong> placeOf(const QString& column, const QVariant& value) override;

private:
    Keyset keyset() const;
    QVector<QVariant> lastKeys() const;
    // The column of the current order: the one chosen, else the list's own; empty: the row key.
    const QString& orderColumn() const;
    QString qualifiedSortColumn() const;

    Database& db_;
    ListQuery query_;
    QString sortColumn_;
    bool descending_ = false;
    bool started_ = false;
    QVariant lastSortValue_;
    QVariant lastKey_;
};

std::unique_ptr<ListSource> pagedList(Database& db, ListQuery query);
// The rows of table (from a fixed list in the code) with these row keys, in this order; rows
// deleted meanwhile are left out.
std::unique_ptr<ListSource> rowsByKey(Database& db, const QString& table, QVector<qlonglong> keys);

} // namespace core
