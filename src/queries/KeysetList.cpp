#include "queries/KeysetList.h"

namespace queries {

namespace {

const QString kRowKey = QStringLiteral("RowKey");

// The name a key is delivered under: the last one is the row key.
QString keyColumn(const KeysetStatement& s, int key) {
    return key == s.keys.size() - 1 ? kRowKey : QStringLiteral("Key%1").arg(key);
}

QString keyParameter(int key) {
    return QStringLiteral(":k%1").arg(key);
}

} // namespace

KeysetList::KeysetList(core::Database& db, KeysetStatement statement)
    : db_(db)
    , statement_(std::move(statement)) {}

std::unique_ptr<core::ListSource> keysetList(core::Database& db, KeysetStatement statement) {
    return std::make_unique<KeysetList>(db, std::move(statement));
}

// The rows after the last one from key on: a greater key, or the same key and the rows after it
// by the keys that follow.
QString KeysetList::afterLast(int key) const {
    const QString& k = statement_.keys.at(key);
    const QString greater = k + QLatin1Char('>') + keyParameter(key);
    if (key == statement_.keys.size() - 1)
        return greater;
    return QStringLiteral("(%1 or (%2=%3 and %4))").arg(greater, k, keyParameter(key), afterLast(key + 1));
}

core::RecordSet KeysetList::next(int count) {
    const KeysetStatement& s = statement_;
    QStringList select{s.select};
    for (int i = 0; i < s.keys.size(); ++i)
        select << s.keys.at(i) + QStringLiteral(" as ") + keyColumn(s, i);
    QString where = QLatin1Char('(') + s.where + QLatin1Char(')');
    if (!last_.isEmpty()) {
        // The first key's lower bound on its own as well, so that an index on it starts there.
        where += QStringLiteral(" and %1>=%2 and %3").arg(s.keys.first(), keyParameter(0), afterLast(0));
    }
    QString sql = QStringLiteral("select ") + select.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                  s.from + QStringLiteral(" where ") + where;
    if (!s.groupBy.isEmpty())
        sql += QStringLiteral(" group by ") + s.groupBy;
    sql += QStringLiteral(" order by ") + s.keys.join(QStringLiteral(", ")) + QStringLiteral(" limit :pn");

    core::Query q(db_, sql);
    for (const core::ColumnValue& p : s.parameters)
        q.bind(p.column, p.value);
    for (int i = 0; i < last_.size(); ++i)
        q.bind(keyParameter(i), last_.at(i));
    q.bind(QStringLiteral(":pn"), count);
    core::RecordSet page = q.open();
    if (!page.isEmpty()) {
        last_.clear();
        for (int i = 0; i < s.keys.size(); ++i)
            last_ << page.value(page.rowCount() - 1, keyColumn(s, i));
    }
    return page;
}

qlonglong KeysetList::total() {
    QString rows = QStringLiteral("select 1 from ") + statement_.from + QStringLiteral(" where (") +
                   statement_.where + QLatin1Char(')');
    if (!statement_.groupBy.isEmpty())
        rows += QStringLiteral(" group by ") + statement_.groupBy;
    core::Query q(db_, QStringLiteral("select count(*) from (") + rows + QStringLiteral(") as counted"));
    for (const core::ColumnValue& p : statement_.parameters)
        q.bind(p.column, p.value);
    return q.open().value(0, 0).toLongLong();
}

bool KeysetList::sortBy(const QString& column, bool) {
    if (!column.isEmpty())
        return false;
    last_.clear();
    return true;
}

} // namespace queries
