#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QtGlobal>

namespace core {
class Database;
}

namespace gen {

struct ShopSize {
    int members = 2000;
    int sales = 20000;
    int goods = 300;
};

// What a generation wrote, for the summary line and for checks that need a value no table holds.
struct ShopReport {
    qint64 members = 0;
    qint64 lostCards = 0;
    qint64 goods = 0;
    qint64 guides = 0;
    qint64 sales = 0;
    qint64 saleLines = 0;
    qint64 recharges = 0;
    qint64 conversions = 0;
    // Stock of each goods item, by code, before the year's sales took theirs.
    QHash<QString, qint64> openingStock;
};

// Fills a database holding only the delivered rows with a shop: member and goods categories,
// goods, shopping guides, members, and a year of sales, recharges and points conversions ending
// on lastDay. Every account and stock figure is the sum of the records that moved it, and no
// account or stock ever goes below zero. One transaction on db; the same seed and lastDay give
// the same content. Throws core::DbError.
ShopReport generateShop(core::Database& db, const ShopSize& size, quint32 seed, const QDate& lastDay);

} // namespace gen
