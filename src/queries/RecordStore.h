#pragma once

#include "core/Database.h"
#include "core/ListSource.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace queries {

// The record tables the record pages list: sales (DealJlb), recharges (ChargeJlb) and points
// conversions (BonusDhb).
enum class RecordKind { Sales, Recharges, Conversions };

enum class Match { Prefix, Exact };

// The table a kind of record is kept in.
QString recordTableName(RecordKind kind);

// The captions of the search's column list, in order: card number, initials, name.
const QStringList& searchColumnCaptions();

// The stored column of a record's time (交易时间, 充值时间 or 兑换时间), "YYYY-MM-DD HH:MM:SS".
QString recordTimeColumn(RecordKind kind);

// One search of a record page: the records of the members whose column (an index into
// searchColumnCaptions) starts with or equals text, as typed, made on a day from … to (both
// included). Records whose card has no member are never found. Without both days the records
// of every day are searched, in table order.
struct RecordSearch {
    RecordKind kind = RecordKind::Sales;
    int column = 0;
    Match match = Match::Prefix;
    QString text;
    QDate from;
    QDate to;

    bool hasPeriod() const { return from.isValid() && to.isValid(); }
};

// The records found, newest first, a page at a time: every column of the record (recharges:
// the listed ones) and the member's 姓名 and 拼音.
std::unique_ptr<core::ListSource> recordList(core::Database& db, const RecordSearch& search);

// One row of the sums over the same records but the voided ones, named ysje, Xfje, ssxj, yhje, KKje, HDJF,
// KKCS (sales), Czje, Jf, cs, ssje (recharges) or ZJf, zje (conversions); null where no value was summed.
// Every total a record page shows comes from here.
core::RecordSet recordTotals(core::Database& db, const RecordSearch& search);

} // namespace queries
