/*
 * Builds the list queries and quick existence checks behind the reminder windows, and writes the
 * event table with an audit entry for each change. Every list goes through listOf, which selects
 * all columns of one table under a filter and names the columns it may be sorted by. The any*
 * checks run the same filters with limit 1. Birthdays are matched on the member's 生日 as a
 * month-day key, and events on their date text and state.
 */
#include "reminders/ReminderStore.h"

#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/Filter.h"
#include "core/LowStock.h"
#include "core/RowWriter.h"

namespace reminders {

namespace {

const QString kMembers = QStringLiteral("Member");
const QString kEvents = QStringLiteral("EventTxb");

core::ListQuery listOf(const QString& table, const QStringList& sortable, const core::Filter& filter) {
    core::ListQuery q;
    q.table = table;
    q.columns = QStringLiteral("*");
    q.filter = filter;
    q.sortable = sortable;
    return q;
}

core::ListQuery memberList(const core::Filter& filter) {
    return listOf(kMembers,
                  {QStringLiteral("会员卡号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                   QStringLiteral("电话"), QStringLiteral("手机"), QStringLiteral("EMail"),
                   QStringLiteral("生日"), QStringLiteral("出生年"), QStringLiteral("地址")},
                  filter);
}

core::ListQuery eventList(const core::Filter& filter) {
    return listOf(kEvents,
                  {QStringLiteral("Title"), QStringLiteral("Content"), QStringLiteral("Alert_date"),
                   QStringLiteral("Alert_State")},
                  filter);
}

// Each key becomes one value of a one-of filter on 生日; the keys come from birthdayKeys.
core::Filter birthdayIn(const QStringList& keys) {
    QVector<QVariant> values;
    for (const QString& k : keys)
        values << k;
    return core::Filter::oneOf(QStringLiteral("生日"), values);
}

// An event is open on a day when its date text equals the day as core::formatDate writes it and
// its state is kEventOpen.
core::Filter openOn(const QDate& date) {
    return core::Filter::equals(QStringLiteral("Alert_date"), core::formatDate(date)) &&
           core::Filter::equals(QStringLiteral("Alert_state"), kEventOpen);
}

// The title is cut to 50 characters before an insert or update, and the date is stored as text.
core::ColumnValues eventColumns(const Event& e) {
    return {{QStringLiteral("Title"), e.title.left(50)},
            {QStringLiteral("Content"), e.content},
            {QStringLiteral("Alert_date"), core::formatDate(e.date)},
            {QStringLiteral("Alert_State"), e.state}};
}

} // namespace

QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// Keys are the zero-padded month and day. In a year without 29 February, 28 February also matches
// members born on the 29th: (2, 28, 2023) gives {"0228", "0229"}, while (2, 28, 2024) gives only
// {"0228"}.
QStringList birthdayKeys(int month, int day, int year) {
    QStringList keys{twoDigits(month) + twoDigits(day)};
    if (month == 2 && day == 28 && !QDate::isLeapYear(year))
        keys << QStringLiteral("0229");
    return keys;
}

core::ListQuery birthdaysOn(const QStringList& keys) {
    return memberList(birthdayIn(keys));
}

core::ListQuery birthdaysInMonth(int month) {
    // A text range on the four-character key: month 3 takes 0301 through 0331, which the
    // zero-padding keeps in order; a month with fewer days simply has no keys past its end.
    return memberList(core::Filter::between(QStringLiteral("生日"), twoDigits(month) + QStringLiteral("01"),
                                            twoDigits(month) + QStringLiteral("31")));
}

bool anyBirthday(core::Database& db, const QStringList& keys) {
    // limit 1 stops at the first match, so the check reads at most one row.
    return !core::filteredQuery(db, QStringLiteral("select 会员卡号 from Member"), birthdayIn(keys),
                                QStringLiteral("limit 1"))
                .open()
                .isEmpty();
}

core::ListQuery allEvents() {
    return eventList(core::Filter());
}

core::ListQuery eventsOn(const QDate& date) {
    return eventList(core::Filter::equals(QStringLiteral("Alert_date"), core::formatDate(date)));
}

core::ListQuery eventsInState(const QString& state) {
    return eventList(core::Filter::equals(QStringLiteral("Alert_State"), state));
}

core::ListQuery openEventsOn(const QDate& date) {
    return eventList(openOn(date));
}

bool anyOpenEventOn(core::Database& db, const QDate& date) {
    return !core::filteredQuery(db, QStringLiteral("select Title from EventTxb"), openOn(date),
                                QStringLiteral("limit 1"))
                .open()
                .isEmpty();
}

core::ListQuery goodsRunningLow() {
    core::ListQuery q;
    q.table = QStringLiteral("Spb");
    q.columns = QStringLiteral("*");
    q.filter = core::goodsRunningLow();
    q.sortable = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("分类名称"),
                  QStringLiteral("库存"), QStringLiteral("库存下限")};
    return q;
}

bool anyGoodsRunningLow(core::Database& db) {
    return !core::filteredQuery(db, QStringLiteral("select Spb.ID from Spb"), core::goodsRunningLow(),
                                QStringLiteral("limit 1"))
                .open()
                .isEmpty();
}

core::ListQuery alsoShowing(core::ListQuery query, const QVector<qlonglong>& keys) {
    // The filter is ORed with the given IDs, so those rows stay listed even when they no longer
    // match it. A filter that already takes every row, or an empty key list, leaves the query
    // unchanged.
    if (query.filter.takesEveryRow() || keys.isEmpty())
        return query;
    query.filter = query.filter || core::Filter::oneOfKeys(QStringLiteral("ID"), keys);
    return query;
}

qlonglong addEvent(core::Database& db, const Event& event) {
    return core::auditedInsert(db, kEvents, eventColumns(event),
                               {core::audit::kEvent, QStringLiteral("新增提醒事件 %1").arg(event.title)});
}

std::optional<Event> findEvent(core::Database& db, qlonglong rowKey) {
    const core::RecordSet rs = core::rowOfKey(db, kEvents, rowKey);
    if (rs.isEmpty())
        return std::nullopt;
    // The date is parsed as ISO text; a value that does not parse gives an invalid QDate.
    return Event{rs.text(0, QStringLiteral("Title")), rs.text(0, QStringLiteral("Content")),
                 QDate::fromString(rs.text(0, QStringLiteral("Alert_date")), Qt::ISODate),
                 rs.text(0, QStringLiteral("Alert_State"))};
}

core::SaveResult updateEvent(core::Database& db, qlonglong rowKey, const Event& event) {
    // Saved only when exactly one row was updated; when no row has this key, the result is Gone.
    return core::auditedUpdate(db, kEvents, eventColumns(event),
                               core::Filter::equals(QStringLiteral("ID"), rowKey),
                               {core::audit::kEvent, QStringLiteral("修改提醒事件 %1").arg(event.title),
                                QString::number(rowKey)}) == 1
               ? core::SaveResult::Saved
               : core::SaveResult::Gone;
}

void deleteEvent(core::Database& db, qlonglong rowKey) {
    // The title is read before the delete so that the audit text can name it; a row that is
    // already gone leaves the title empty, and the delete still runs.
    const std::optional<Event> event = findEvent(db, rowKey);
    core::auditedDelete(db, kEvents, core::Filter::equals(QStringLiteral("ID"), rowKey),
                        {core::audit::kEvent,
                         QStringLiteral("删除提醒事件 %1").arg(event ? event->title : QString()),
                         QString::number(rowKey)});
}

} // namespace reminders
