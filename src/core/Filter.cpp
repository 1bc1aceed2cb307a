/*
 * Builds SQL where-conditions from a tree of filter nodes and runs them as queries. Each factory
 * makes one shared node; && and || combine filters into And and Or nodes, and a filter without a
 * node adds no condition. sql() walks the tree depth-first, writing the text and appending every
 * value to one parameter list as :f0, :f1 and so on, so names stay unique only within one call.
 * Engine-specific pieces, such as case-insensitive matching, are asked of the Engine.
 * filteredQuery joins head, condition and tail and binds the collected values.
 */
#include "core/Filter.h"

#include "core/Engine.h"

namespace core {

// One node of the tree; which fields hold anything depends on kind, as the field comments say.
struct Filter::Node {
    enum Kind {
        Compare,
        CompareColumns,
        OneOf,
        TextEquals,
        TextStartsWith,
        InSelection,
        InAnySelection,
        MatchedIn,
        And,
        Or
    };
    Kind kind = Compare;
    QString column;
    QString op;    // Compare, CompareColumns: "=", ">", ">=", "<", "<="
    QString table; // InSelection, MatchedIn
    QString other; // InSelection: the selected column; MatchedIn: the row's own column; CompareColumns: the
                   // right side
    QVector<QVariant> values;
    Filter left, right;           // InSelection: left is the inner filter; And, Or: both sides
    QVector<Filter> alternatives; // InAnySelection: the inner filters
};

namespace {

std::shared_ptr<Filter::Node> node(Filter::Node::Kind kind, const QString& column,
                                   const QVector<QVariant>& values = {}) {
    auto n = std::make_shared<Filter::Node>();
    n->kind = kind;
    n->column = column;
    n->values = values;
    return n;
}

// The name comes from the count already collected, so the first value becomes :f0 and the next
// :f1; the list must be shared across the whole tree for the names to differ.
QString bindValue(const QVariant& value, ColumnValues& parameters) {
    const QString name = QStringLiteral(":f%1").arg(parameters.size());
    parameters.append({name, value});
    return name;
}

} // namespace

// column and op go into the SQL text as they are; only value is bound.
Filter Filter::compare(const QString& column, const QString& op, const QVariant& value) {
    auto n = node(Node::Compare, column, {value});
    n->op = op;
    return Filter(n);
}

// kind is an int cast to Node::Kind; only And and Or fill left and right this way.
Filter Filter::both(int kind, const Filter& left, const Filter& right) {
    auto n = node(static_cast<Node::Kind>(kind), QString());
    n->left = left;
    n->right = right;
    return Filter(n);
}

Filter Filter::equals(const QString& column, const QVariant& value) {
    return compare(column, QStringLiteral("="), value);
}

Filter Filter::atLeast(const QString& column, const QVariant& value) {
    return compare(column, QStringLiteral(">="), value);
}

Filter Filter::atMost(const QString& column, const QVariant& value) {
    return compare(column, QStringLiteral("<="), value);
}

Filter Filter::above(const QString& column, const QVariant& value) {
    return compare(column, QStringLiteral(">"), value);
}

Filter Filter::atMostColumn(const QString& column, const QString& otherColumn) {
    auto n = node(Node::CompareColumns, column);
    n->op = QStringLiteral("<=");
    n->other = otherColumn;
    return Filter(n);
}

Filter Filter::below(const QString& column, const QVariant& value) {
    return compare(column, QStringLiteral("<"), value);
}

// Both ends are included: between("x", 1, 5) gives ((x>=:f0) and (x<=:f1)) with :f0 = 1 and :f1 =
// 5.
Filter Filter::between(const QString& column, const QVariant& low, const QVariant& high) {
    return atLeast(column, low) && atMost(column, high);
}

Filter Filter::oneOf(const QString& column, const QVector<QVariant>& values) {
    return Filter(node(Node::OneOf, column, values));
}

Filter Filter::oneOfKeys(const QString& column, const QVector<qlonglong>& keys) {
    QVector<QVariant> values;
    values.reserve(keys.size());
    for (qlonglong k : keys)
        values << k;
    return oneOf(column, values);
}

Filter Filter::textEquals(const QString& column, const QString& text) {
    return Filter(node(Node::TextEquals, column, {text}));
}

// The wildcard is added here, so the prefix "AB" binds "AB%" for the engine's like.
Filter Filter::textStartsWith(const QString& column, const QString& prefix) {
    return Filter(node(Node::TextStartsWith, column, {prefix + QLatin1Char('%')}));
}

Filter Filter::inSelection(const QString& column, const QString& table, const QString& valueColumn,
                           const Filter& inner) {
    auto n = node(Node::InSelection, column);
    n->table = table;
    n->other = valueColumn;
    n->left = inner;
    return Filter(n);
}

// A single inner filter becomes a plain InSelection with no union; an empty list later gives
// (1=0), which matches no row.
Filter Filter::inAnySelection(const QString& column, const QString& table, const QString& valueColumn,
                              const QVector<Filter>& inners) {
    if (inners.size() == 1)
        return inSelection(column, table, valueColumn, inners.first());
    auto n = node(Node::InAnySelection, column);
    n->table = table;
    n->other = valueColumn;
    n->alternatives = inners;
    return Filter(n);
}

// Keeps rows for which table holds at least one row whose otherColumn equals this row's column.
Filter Filter::matchedIn(const QString& table, const QString& column, const QString& otherColumn) {
    auto n = node(Node::MatchedIn, column);
    n->table = table;
    n->other = otherColumn;
    return Filter(n);
}

// A side that takes every row drops out, so no And node is built with an empty half.
Filter Filter::operator&&(const Filter& other) const {
    if (takesEveryRow())
        return other;
    if (other.takesEveryRow())
        return *this;
    return both(Node::And, *this, other);
}

Filter Filter::operator||(const Filter& other) const {
    // Every row or anything: every row.
    if (takesEveryRow() || other.takesEveryRow())
        return Filter();
    return both(Node::Or, *this, other);
}

// Parameters are appended in the order the tree is walked, left before right, and each name is
// bound later by bindAll.
QString Filter::sql(const Engine& engine, ColumnValues& parameters) const {
    if (!node_)
        return QString();
    const Node& n = *node_;
    switch (n.kind) {
    case Node::Compare:
        return QLatin1Char('(') + n.column + n.op + bindValue(n.values.first(), parameters) +
               QLatin1Char(')');
    case Node::CompareColumns:
        return QLatin1Char('(') + n.column + n.op + n.other + QLatin1Char(')');
    case Node::OneOf: {
        // An empty list becomes (1=0) and matches no row, where "in ()" would leave nothing inside
        // the parentheses.
        if (n.values.isEmpty())
            return QStringLiteral("(1=0)");
        QStringList names;
        for (const QVariant& v : n.values)
            names << bindValue(v, parameters);
        return QStringLiteral("(%1 in (%2))").arg(n.column, names.join(QLatin1Char(',')));
    }
    case Node::TextEquals:
        return QLatin1Char('(') +
               engine.equalsIgnoringCase(n.column, bindValue(n.values.first(), parameters)) +
               QLatin1Char(')');
    case Node::TextStartsWith:
        return QLatin1Char('(') + engine.likeIgnoringCase(n.column, bindValue(n.values.first(), parameters)) +
               QLatin1Char(')');
    case Node::InSelection: {
        // An inner filter that takes every row leaves out the where, so the selection is the whole
        // column.
        const QString inner = n.left.sql(engine, parameters);
        return QStringLiteral("(%1 in (select %2 from %3%4))")
            .arg(n.column, n.other, n.table, inner.isEmpty() ? QString() : QStringLiteral(" where ") + inner);
    }
    case Node::InAnySelection: {
        if (n.alternatives.isEmpty())
            return QStringLiteral("(1=0)");
        QStringList selects;
        for (const Filter& inner : n.alternatives) {
            const QString where = inner.sql(engine, parameters);
            // Each alternative becomes its own select, and their results are joined by union.
            selects << QStringLiteral("select %1 from %2%3")
                           .arg(n.other, n.table,
                                where.isEmpty() ? QString() : QStringLiteral(" where ") + where);
        }
        return QStringLiteral("(%1 in (%2))").arg(n.column, selects.join(QStringLiteral(" union ")));
    }
    case Node::MatchedIn:
        return QStringLiteral("(exists (select 1 from %1 where %2=%3))").arg(n.table, n.other, n.column);
    case Node::And:
        return QLatin1Char('(') + n.left.sql(engine, parameters) + QStringLiteral(" and ") +
               n.right.sql(engine, parameters) + QLatin1Char(')');
    case Node::Or:
        return QLatin1Char('(') + n.left.sql(engine, parameters) + QStringLiteral(" or ") +
               n.right.sql(engine, parameters) + QLatin1Char(')');
    }
    // Reached only when kind lies outside the enum, for example an int passed to both() that names
    // no kind.
    return QString();
}

void bindAll(Query& q, const ColumnValues& parameters) {
    for (const ColumnValue& p : parameters)
        q.bind(p.column, p.value);
}

// Example: head "select * from T", equals("a", 1) and tail "order by a" give "select * from T
// where (a=:f0) order by a" with :f0 bound to 1; a filter that takes every row leaves out the
// where.
Query filteredQuery(Database& db, const QString& head, const Filter& filter, const QString& tail) {
    ColumnValues parameters;
    const QString where = filter.sql(db.engine(), parameters);
    QString sql = head;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    if (!tail.isEmpty())
        sql += QLatin1Char(' ') + tail;
    Query q(db, sql);
    bindAll(q, parameters);
    return q;
}

} // namespace core
