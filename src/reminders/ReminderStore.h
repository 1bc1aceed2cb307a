#pragma once

#include "core/Database.h"
#include "core/ListSource.h"
#include "core/RowWriter.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace reminders {

// A month or day as the birthday texts and the day lists write it: "03".
QString twoDigits(int n);

// Birthdays are stored as "MMDD" without the year. The keys of the birthdays celebrated on a
// day: in a year without 29 February, those born on it are remembered on the 28th.
QStringList birthdayKeys(int month, int day, int year);

// The members whose birthday is one of keys, or falls in month (a text range "MM01" … "MM31",
// which also holds an impossible day such as "0231" if one was stored).
core::ListQuery birthdaysOn(const QStringList& keys);
core::ListQuery birthdaysInMonth(int month);
bool anyBirthday(core::Database& db, const QStringList& keys);

inline const QString kEventOpen = QStringLiteral("未完成");
inline const QString kEventDone = QStringLiteral("已完成");

// Dated reminders of EventTxb, each row with its row key.
core::ListQuery allEvents();
core::ListQuery eventsOn(const QDate& date);
core::ListQuery eventsInState(const QString& state);
core::ListQuery openEventsOn(const QDate& date);
bool anyOpenEventOn(core::Database& db, const QDate& date);

// The goods whose stock is at or below their reorder level (a level of 0 is none).
core::ListQuery goodsRunningLow();
bool anyGoodsRunningLow(core::Database& db);

// The list as query selects it, and besides the rows with these keys (rows just added or changed
// stay in sight until the next list operation).
core::ListQuery alsoShowing(core::ListQuery query, const QVector<qlonglong>& keys);

struct Event {
    QString title; // at most 50 characters
    QString content;
    QDate date;
    QString state; // kEventOpen or kEventDone
};

// Returns the new row's key.
qlonglong addEvent(core::Database& db, const Event& event);
// The event of row key rowKey as stored now, none when it was deleted.
std::optional<Event> findEvent(core::Database& db, qlonglong rowKey);
// Gone when the row was deleted meanwhile.
core::SaveResult updateEvent(core::Database& db, qlonglong rowKey, const Event& event);
void deleteEvent(core::Database& db, qlonglong rowKey);

} // namespace reminders
