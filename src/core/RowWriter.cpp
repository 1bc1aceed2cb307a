/*
 * Builds insert, select and update statements from a table name and a list of column–value pairs.
 * Every name is quoted with quoteIdentifier, and every value is bound to a parameter rather than
 * written into the text. Values go to parameters :c0, :c1 … and match their columns by position in
 * the list, because the statement text and the bindings are made in two passes over the same list.
 */
#include "core/RowWriter.h"

#include "core/Engine.h"
#include "core/Filter.h"

#include <stdexcept>

namespace core {

namespace {
QString parameter(int i) {
    return QStringLiteral(":c%1").arg(i);
}
} // namespace

void requireOperator(const QString& operatorName) {
    // A name made only of spaces counts as empty.
    if (operatorName.trimmed().isEmpty())
        throw std::logic_error(
            QStringLiteral("没有当前操作员，本次操作没有保存。请重新登录后再试。").toStdString());
}

void insertRow(Database& db, const QString& table, const ColumnValues& row) {
    QStringList columns;
    QStringList params;
    for (int i = 0; i < row.size(); ++i) {
        columns << quoteIdentifier(row.at(i).column);
        params << parameter(i);
    }
    Query q(db,
            QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(quoteIdentifier(table), columns.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
    for (int i = 0; i < row.size(); ++i)
        q.bind(parameter(i), row.at(i).value);
    q.exec();
}

RecordSet rowOfKey(Database& db, const QString& table, qlonglong key) {
    // The key is bound as a parameter; only the quoted table name goes into the text.
    return Query(db, QStringLiteral("select * from %1 where ID=:key").arg(quoteIdentifier(table)))
        .bind(QStringLiteral(":key"), key)
        .open();
}

bool insertRowUnlessTaken(Database& db, const QString& table, const ColumnValues& row) {
    // The insert runs inside the engine's runUnlessConstraintBroken, and that call decides how a
    // broken constraint turns into false.
    return db.engine().runUnlessConstraintBroken(db, [&] { insertRow(db, table, row); });
}

int updateRows(Database& db, const QString& table, const ColumnValues& row, const Filter& which) {
    // A save rewrites the rows it names; a filter left empty by mistake would rewrite the table.
    if (which.takesEveryRow())
        throw std::logic_error("update without a filter");
    QStringList sets;
    for (int i = 0; i < row.size(); ++i)
        sets << quoteIdentifier(row.at(i).column) + QLatin1Char('=') + parameter(i);
    Query q = filteredQuery(
        db, QStringLiteral("update %1 set %2").arg(quoteIdentifier(table), sets.join(QLatin1Char(','))),
        which);
    for (int i = 0; i < row.size(); ++i)
        q.bind(parameter(i), row.at(i).value);
    // The result is exec's count of changed rows; 0 means no row matched the filter.
    return q.exec();
}

} // namespace core
