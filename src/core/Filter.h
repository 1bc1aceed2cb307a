#pragma once

#include "core/Database.h"
#include "core/RowWriter.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace core {

class Engine;

// Which rows a list, a sum or an update takes, built from conditions instead of SQL text: column
// and table names come from the stores' fixed lists, every value is bound, and the engine writes
// the comparisons that only it knows (letter case). A default Filter takes every row.
class Filter {
public:
    Filter() = default;

    static Filter equals(const QString& column, const QVariant& value);
    static Filter atLeast(const QString& column, const QVariant& value);
    static Filter atMost(const QString& column, const QVariant& value);
    static Filter above(const QString& column, const QVariant& value); // column > value
    static Filter below(const QString& column, const QVariant& value); // column < value
    // column <= otherColumn, two columns of the same row.
    static Filter atMostColumn(const QString& column, const QString& otherColumn);
    // low <= column <= high
    static Filter between(const QString& column, const QVariant& low, const QVariant& high);
    // column equal to one of values; no values: no row.
    static Filter oneOf(const QString& column, const QVector<QVariant>& values);
    static Filter oneOfKeys(const QString& column, const QVector<qlonglong>& keys);
    // Texts equal, or starting with prefix, ignoring the letter case of Latin letters. A "%" or
    // "_" in prefix stays a wildcard, as the operator may have meant it.
    static Filter textEquals(const QString& column, const QString& text);
    static Filter textStartsWith(const QString& column, const QString& prefix);
    // column in (select valueColumn from table where inner): rows whose value some row of another
    // table holds, found through that table's own index.
    static Filter inSelection(const QString& column, const QString& table, const QString& valueColumn,
                              const Filter& inner);
    // column in (select valueColumn from table where inners[0] union select … where inners[1] …):
    // where an "or" of the inner filters would have the engine read the table whole, each is
    // looked up through its own index.
    static Filter inAnySelection(const QString& column, const QString& table, const QString& valueColumn,
                                 const QVector<Filter>& inners);
    // Rows that some row of table matches on column = otherColumn (the row's own column, named
    // with its table).
    static Filter matchedIn(const QString& table, const QString& column, const QString& otherColumn);

    // Both / either; a Filter that takes every row leaves the other as it is.
    Filter operator&&(const Filter& other) const;
    Filter operator||(const Filter& other) const;

    bool takesEveryRow() const { return !node_; }

    // The condition as SQL for engine, its values appended to parameters under names of its own
    // (":f0", ":f1", … counted on from parameters' size); empty when every row passes.
    QString sql(const Engine& engine, ColumnValues& parameters) const;

    struct Node;

private:
    explicit Filter(std::shared_ptr<const Node> node)
        : node_(std::move(node)) {}
    static Filter compare(const QString& column, const QString& op, const QVariant& value);
    static Filter both(int kind, const Filter& left, const Filter& right);

    std::shared_ptr<const Node> node_;
};

// Binds every value of parameters to q.
void bindAll(Query& q, const ColumnValues& parameters);

// "head where <filter> tail" (no where when the filter takes every row), its values bound: for a
// sum or a look-up over the rows a list shows.
Query filteredQuery(Database& db, const QString& head, const Filter& filter, const QString& tail = {});

} // namespace core
