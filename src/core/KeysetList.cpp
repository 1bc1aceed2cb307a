/*
 * Pages a KeysetStatement. next selects each order key under its own name, adds the keyset
 * condition after last_, orders by the keys and limits the result to count rows, then saves the
 * last row's keys for the following call. total counts the filtered, possibly grouped rows. sortBy
 * only resets the list to its first page.
 */
#include "core/KeysetList.h"

#include "core/Engine.h"

namespace core {

namespace {

const QString kRowKey = QStringLiteral("RowKey");

// The name a key is delivered under: the last one is the row key.
QString keyColumn(const KeysetStatement& s, int key) {
    // With three keys the names are Key0, Key1 and RowKey.
    return key == s.keys.size() - 1 ? kRowKey : QStringLiteral("Key%1").arg(key);
}

} // namespace

KeysetList::KeysetList(Database& db, KeysetStatement statement)
    : db_(db)
    , statement_(std::move(statement)) {}

std::unique_ptr<ListSource> keysetList(Database& db, KeysetStatement statement) {
    return std::make_unique<KeysetList>(db, std::move(statement));
}

Keyset KeysetList::keyset() const {
    QVector<KeysetKey> keys;
    // Every key is ascending and not nullable, since the statement's keys are never null.
    for (const QString& k : statement_.keys)
        keys.append({k, false, false});
    return Keyset(keys);
}

RecordSet KeysetList::next(int count) {
    const KeysetStatement& s = statement_;
    QStringList select{s.select};
    for (int i = 0; i < s.keys.size(); ++i)
        select << s.keys.at(i) + QStringLiteral(" as ") + keyColumn(s, i);
    const Keyset order = keyset();
    ColumnValues parameters;
    QString where = s.filter.sql(db_.engine(), parameters);
    if (where.isEmpty())
        where = QStringLiteral("1=1");
    if (!last_.isEmpty()) {
        // The first key's lower bound on its own as well, so that an index on it starts there.
        where += QStringLiteral(" and %1>=:ks0 and %2").arg(s.keys.first(), order.after(last_));
    }
    QString sql = QStringLiteral("select ") + select.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                  s.from + QStringLiteral(" where ") + where;
    if (!s.groupBy.isEmpty())
        sql += QStringLiteral(" group by ") + s.groupBy;
    // The page size is bound as :pn, not written into the text.
    sql += QStringLiteral(" order by ") + order.orderBy(db_.engine()) + QStringLiteral(" limit :pn");

    Query q(db_, sql);
    bindAll(q, parameters);
    if (!last_.isEmpty())
        order.bindAfter(q, last_);
    q.bind(QStringLiteral(":pn"), count);
    RecordSet page = q.open();
    // An empty page leaves last_ as it was, so a later call asks again after the same row.
    if (!page.isEmpty()) {
        last_.clear();
        for (int i = 0; i < s.keys.size(); ++i)
            last_ << page.value(page.rowCount() - 1, keyColumn(s, i));
    }
    return page;
}

qlonglong KeysetList::total() {
    ColumnValues parameters;
    const QString where = statement_.filter.sql(db_.engine(), parameters);
    QString rows = QStringLiteral("select 1 from ") + statement_.from;
    if (!where.isEmpty())
        rows += QStringLiteral(" where ") + where;
    if (!statement_.groupBy.isEmpty())
        rows += QStringLiteral(" group by ") + statement_.groupBy;
    // Counting over a derived table makes a grouped statement count its groups rather than the
    // joined rows.
    Query q(db_, QStringLiteral("select count(*) from (") + rows + QStringLiteral(") as counted"));
    bindAll(q, parameters);
    return q.open().value(0, 0).toLongLong();
}

bool KeysetList::sortBy(const QString& column, bool) {
    // Any named column is refused; an empty name clears last_ so the next page starts at the top.
    if (!column.isEmpty())
        return false;
    last_.clear();
    return true;
}

} // namespace core
