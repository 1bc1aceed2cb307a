#pragma once

#include "core/Database.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace core {

class Engine;

// One expression of a list's order. The last key of an order tells every row apart (a row key),
// so that "the rows after this one" is exact.
struct KeysetKey {
    QString expression; // fixed in the code, never from input
    bool descending = false;
    bool nullable = false; // may hold NULL, which counts as lower than every value
};

// The one way every list of the program is paged: each page starts after the keys of the last row
// delivered, so no statement stays open between pages and a page deep in a list costs what the
// first one does, given an index in the order's keys.
class Keyset {
public:
    explicit Keyset(QVector<KeysetKey> keys);

    // The order by clause's text, NULLs placed as the conditions below expect.
    QString orderBy(const Engine& engine) const;
    // The condition for the rows after those whose last row had these key values (one per key),
    // with its values bound to q under :ks0, :ks1, ...; the text is made for these values (a NULL
    // makes another condition than a value does), so build it for each page.
    QString after(const QVector<QVariant>& last) const;
    void bindAfter(Query& q, const QVector<QVariant>& last) const;

private:
    QString afterFrom(int key, const QVector<QVariant>& last) const;

    QVector<KeysetKey> keys_;
};

} // namespace core
