#include "core/Keyset.h"

#include "core/Engine.h"

namespace core {

namespace {
QString parameter(int key) {
    return QStringLiteral(":ks%1").arg(key);
}
} // namespace

Keyset::Keyset(QVector<KeysetKey> keys)
    : keys_(std::move(keys)) {}

QString Keyset::orderBy(const Engine& engine) const {
    QStringList parts;
    for (const KeysetKey& k : keys_)
        parts << (k.nullable ? engine.orderNullsLow(k.expression, k.descending)
                             : k.expression + (k.descending ? QStringLiteral(" desc") : QString()));
    return parts.join(QStringLiteral(", "));
}

QString Keyset::after(const QVector<QVariant>& last) const {
    return afterFrom(0, last);
}

void Keyset::bindAfter(Query& q, const QVector<QVariant>& last) const {
    for (int i = 0; i < keys_.size(); ++i)
        if (!last.at(i).isNull())
            q.bind(parameter(i), last.at(i));
}

// From key on: a key strictly after the last row's, or the same and the rows after it by the keys
// that follow. A NULL is lower than every value: first in ascending order, last in descending.
QString Keyset::afterFrom(int key, const QVector<QVariant>& last) const {
    const KeysetKey& k = keys_.at(key);
    const QString& e = k.expression;
    const QString p = parameter(key);
    const bool lastIsNull = last.at(key).isNull();
    QString beyond; // strictly after the last row's value; empty: no value is
    QString same;
    if (lastIsNull) {
        beyond = k.descending ? QString() : e + QStringLiteral(" is not null");
        same = e + QStringLiteral(" is null");
    } else {
        beyond = e + (k.descending ? QStringLiteral("<") : QStringLiteral(">")) + p;
        if (k.nullable && k.descending)
            beyond = QStringLiteral("(%1 or %2 is null)").arg(beyond, e);
        same = e + QLatin1Char('=') + p;
    }
    if (key == keys_.size() - 1)
        return beyond.isEmpty() ? QStringLiteral("0=1") : beyond;
    const QString rest = QStringLiteral("(%1 and %2)").arg(same, afterFrom(key + 1, last));
    return beyond.isEmpty() ? rest : QStringLiteral("(%1 or %2)").arg(beyond, rest);
}

} // namespace core
