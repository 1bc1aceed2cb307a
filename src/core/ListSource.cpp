#include "core/ListSource.h"

#include "core/Engine.h"
#include "core/Keyset.h"

#include <QHash>
#include <algorithm>

namespace core {

namespace {

const QString kRowKey = QStringLiteral("RowKey");

// The rows of given keys in the given order: a picker's matches.
class KeyedRows : public ListSource {
public:
    KeyedRows(Database& db, QString table, QVector<qlonglong> keys)
        : db_(db)
        , table_(std::move(table))
        , keys_(std::move(keys)) {}

    RecordSet next(int count) override {
        QStringList columns;
        QVector<QVector<QVariant>> rows;
        // A row deleted meanwhile is left out; the page is filled up from the keys after it,
        // as a short page reads as the end of the list.
        while (rows.size() < count && next_ < keys_.size()) {
            const int end = std::min<qlonglong>(keys_.size(), next_ + (count - rows.size()));
            const RecordSet found = readKeys(next_, end);
            if (columns.isEmpty())
                columns = found.columns();
            QHash<qlonglong, int> rowOf;
            for (int r = 0; r < found.rowCount(); ++r)
                rowOf.insert(found.value(r, 0).toLongLong(), r);
            for (int i = next_; i < end; ++i)
                if (const auto it = rowOf.constFind(keys_.at(i)); it != rowOf.constEnd())
                    rows << found.row(*it);
            next_ = end;
        }
        return RecordSet(columns, std::move(rows));
    }
    qlonglong total() override { return keys_.size(); }
    bool sortBy(const QString& column, bool) override {
        if (!column.isEmpty())
            return false;
        next_ = 0;
        return true;
    }

private:
    RecordSet readKeys(int from, int end) {
        return filteredQuery(db_, QStringLiteral("select ID as RowKey, * from ") + quoteIdentifier(table_),
                             Filter::oneOfKeys(QStringLiteral("ID"), keys_.mid(from, end - from)))
            .open();
    }

    Database& db_;
    QString table_;
    QVector<qlonglong> keys_;
    int next_ = 0;
};

} // namespace

PagedQuery::PagedQuery(Database& db, ListQuery query)
    : db_(db)
    , query_(std::move(query)) {}

std::unique_ptr<ListSource> pagedList(Database& db, ListQuery query) {
    return std::make_unique<PagedQuery>(db, std::move(query));
}

std::unique_ptr<ListSource> rowsByKey(Database& db, const QString& table, QVector<qlonglong> keys) {
    return std::make_unique<KeyedRows>(db, table, std::move(keys));
}

bool PagedQuery::sortBy(const QString& column, bool descending) {
    if (!column.isEmpty() && !query_.sortable.contains(column, Qt::CaseInsensitive))
        return false;
    sortColumn_ = column;
    descending_ = descending;
    started_ = false;
    return true;
}

const QString& PagedQuery::orderColumn() const {
    return sortColumn_.isEmpty() ? query_.ownOrder : sortColumn_;
}

// Qualified, so that a name that is no column is an error rather than a text to sort by.
QString PagedQuery::qualifiedSortColumn() const {
    return quoteIdentifier(query_.table) + QLatin1Char('.') + quoteIdentifier(orderColumn());
}

// The sort column (a NULL lower than every value) and then the row key, in one direction. The
// list's own order column holds no NULL in the list, so that an index on it and the row key
// serves the order as it is.
Keyset PagedQuery::keyset() const {
    const QString key = quoteIdentifier(query_.table) + QStringLiteral(".ID");
    if (sortColumn_.isEmpty() && query_.ownOrder.isEmpty())
        return Keyset({{key, descending_, false}});
    if (sortColumn_.isEmpty())
        return Keyset({{qualifiedSortColumn(), query_.ownOrderDescending, false},
                       {key, query_.ownOrderDescending, false}});
    return Keyset({{qualifiedSortColumn(), descending_, true}, {key, descending_, false}});
}

// The row's keys in the list's order, then the rows after it, counted by the index that serves
// the list: the place comes from two statements, however far down the row is.
std::optional<qlonglong> PagedQuery::placeOf(const QString& column, const QVariant& value) {
    const QString table = quoteIdentifier(query_.table);
    QString stored;
    if (column.compare(kRowKey, Qt::CaseInsensitive) == 0)
        stored = table + QStringLiteral(".ID");
    else if (query_.sortable.contains(column, Qt::CaseInsensitive))
        stored = table + QLatin1Char('.') + quoteIdentifier(column);
    else
        return std::nullopt;
    const Keyset keys = keyset();
    const QString head = orderColumn().isEmpty()
                             ? QStringLiteral("select %1.ID from %1").arg(table)
                             : QStringLiteral("select %1, %2.ID from %2").arg(qualifiedSortColumn(), table);
    const RecordSet found =
        filteredQuery(db_, head, query_.filter && Filter::equals(stored, value),
                      QStringLiteral("order by ") + keys.orderBy(db_.engine()) + QStringLiteral(" limit 1"))
            .open();
    if (found.isEmpty())
        return -1;
    const QVector<QVariant> rowKeys = found.row(0);
    ColumnValues parameters;
    QString where = query_.filter.sql(db_.engine(), parameters);
    where = (where.isEmpty() ? QString() : where + QStringLiteral(" and ")) + keys.after(rowKeys);
    Query after(db_, QStringLiteral("select count(*) from %1 where %2").arg(table, where));
    bindAll(after, parameters);
    keys.bindAfter(after, rowKeys);
    return total() - after.open().value(0, 0).toLongLong() - 1;
}

QVector<QVariant> PagedQuery::lastKeys() const {
    if (orderColumn().isEmpty())
        return {lastKey_};
    return {lastSortValue_, lastKey_};
}

RecordSet PagedQuery::next(int count) {
    const QString table = quoteIdentifier(query_.table);
    const Keyset keys = keyset();
    const QString order = keys.orderBy(db_.engine());
    ColumnValues parameters = query_.selectParameters;
    const QString filter = query_.filter.sql(db_.engine(), parameters);
    QStringList conditions;
    if (!filter.isEmpty())
        conditions << filter;
    if (started_)
        conditions << keys.after(lastKeys());
    const QString where = conditions.isEmpty()
                              ? QString()
                              : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    const QString select = QStringLiteral("select %1.ID as RowKey, %2 from %1").arg(table, query_.columns);
    QString sql;
    if (filter.isEmpty() && orderColumn().isEmpty()) {
        // Table order, every row: the rows themselves are read in order.
        sql = select + where + QStringLiteral(" order by ") + order + QStringLiteral(" limit :pn");
    } else {
        // The page's row keys first, then only their rows: ordering ten thousand matches by key
        // (an index holds them) costs a fraction of ordering ten thousand whole rows.
        sql = select +
              QStringLiteral(" where %1.ID in (select %1.ID from %1%2 order by %3 limit :pn)")
                  .arg(table, where, order) +
              QStringLiteral(" order by ") + order;
    }
    Query q(db_, sql);
    bindAll(q, parameters);
    if (started_)
        keys.bindAfter(q, lastKeys());
    q.bind(QStringLiteral(":pn"), count);
    RecordSet page = q.open();
    if (!page.isEmpty()) {
        const int last = page.rowCount() - 1;
        lastKey_ = page.value(last, kRowKey);
        if (!orderColumn().isEmpty()) {
            // The stored value: the first column of that name, not a computed one after "*".
            const int column = page.columnIndex(orderColumn());
            if (column < 0)
                throw DbError(QStringLiteral("列表中没有排序列 %1").arg(orderColumn()), 1);
            lastSortValue_ = page.value(last, column);
        }
        started_ = true;
    }
    return page;
}

qlonglong PagedQuery::total() {
    return filteredQuery(db_, QStringLiteral("select count(*) from ") + quoteIdentifier(query_.table),
                         query_.filter)
        .open()
        .value(0, 0)
        .toLongLong();
}

} // namespace core
