#include "reminders/ReminderStore.h"

#include "core/Clock.h"
#include "core/RowWriter.h"

namespace reminders {

namespace {

const QString kMembers = QStringLiteral("Member");
const QString kEvents = QStringLiteral("EventTxb");

core::ListQuery listOf(const QString& table, const QStringList& sortable, const QString& where,
                       const core::ColumnValues& parameters) {
    core::ListQuery q;
    q.table = table;
    q.columns = QStringLiteral("*");
    q.where = where;
    q.parameters = parameters;
    q.sortable = sortable;
    return q;
}

core::ListQuery memberList(const QString& where, const core::ColumnValues& parameters) {
    return listOf(kMembers,
                  {QStringLiteral("会员卡号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                   QStringLiteral("电话"), QStringLiteral("手机"), QStringLiteral("EMail"),
                   QStringLiteral("生日"), QStringLiteral("出生年"), QStringLiteral("地址")},
                  where, parameters);
}

core::ListQuery eventList(const QString& where, const core::ColumnValues& parameters) {
    return listOf(kEvents,
                  {QStringLiteral("Title"), QStringLiteral("Content"), QStringLiteral("Alert_date"),
                   QStringLiteral("Alert_State")},
                  where, parameters);
}

// "生日 in (:sr0, :sr1 …)" with one parameter per key.
QString keyFilter(const QStringList& keys, core::ColumnValues* parameters) {
    QStringList names;
    for (int i = 0; i < keys.size(); ++i) {
        names << QStringLiteral(":sr%1").arg(i);
        parameters->append({names.last(), keys.at(i)});
    }
    return QStringLiteral("生日 in (%1)").arg(names.join(QLatin1Char(',')));
}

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

QStringList birthdayKeys(int month, int day, int year) {
    QStringList keys{twoDigits(month) + twoDigits(day)};
    if (month == 2 && day == 28 && !QDate::isLeapYear(year))
        keys << QStringLiteral("0229");
    return keys;
}

core::ListQuery birthdaysOn(const QStringList& keys) {
    core::ColumnValues parameters;
    const QString where = keyFilter(keys, &parameters);
    return memberList(where, parameters);
}

core::ListQuery birthdaysInMonth(int month) {
    return memberList(QStringLiteral("(生日>=:sr1)and(生日<=:sr2)"),
                      {{QStringLiteral(":sr1"), twoDigits(month) + QStringLiteral("01")},
                       {QStringLiteral(":sr2"), twoDigits(month) + QStringLiteral("31")}});
}

bool anyBirthday(core::Database& db, const QStringList& keys) {
    core::ColumnValues parameters;
    const QString where = keyFilter(keys, &parameters);
    core::Query q(db, QStringLiteral("select 会员卡号 from Member where %1 limit 1").arg(where));
    for (const core::ColumnValue& p : parameters)
        q.bind(p.column, p.value);
    return !q.open().isEmpty();
}

core::ListQuery allEvents() {
    return eventList(QString(), {});
}

core::ListQuery eventsOn(const QDate& date) {
    return eventList(QStringLiteral("Alert_date=:rq"), {{QStringLiteral(":rq"), core::formatDate(date)}});
}

core::ListQuery eventsInState(const QString& state) {
    return eventList(QStringLiteral("Alert_State=:rq"), {{QStringLiteral(":rq"), state}});
}

core::ListQuery openEventsOn(const QDate& date) {
    return eventList(QStringLiteral("(Alert_date=:rq)and(Alert_state=:st1)"),
                     {{QStringLiteral(":rq"), core::formatDate(date)}, {QStringLiteral(":st1"), kEventOpen}});
}

bool anyOpenEventOn(core::Database& db, const QDate& date) {
    return !core::Query(
                db, QStringLiteral("select Title from EventTxb where (Alert_date=:rq)and(Alert_state=:st1) "
                                   "limit 1"))
                .bind(QStringLiteral(":rq"), core::formatDate(date))
                .bind(QStringLiteral(":st1"), kEventOpen)
                .open()
                .isEmpty();
}

core::ListQuery alsoShowing(core::ListQuery query, const QVector<qlonglong>& keys) {
    if (query.where.isEmpty() || keys.isEmpty())
        return query;
    QStringList names;
    for (int i = 0; i < keys.size(); ++i) {
        names << QStringLiteral(":extra%1").arg(i);
        query.parameters.append({names.last(), keys.at(i)});
    }
    query.where = QStringLiteral("(%1) or ID in (%2)").arg(query.where, names.join(QLatin1Char(',')));
    return query;
}

qlonglong addEvent(core::Database& db, const Event& event) {
    core::insertRow(db, kEvents, eventColumns(event));
    return db.lastInsertKey();
}

std::optional<Event> findEvent(core::Database& db, qlonglong rowKey) {
    const core::RecordSet rs = core::rowOfKey(db, kEvents, rowKey);
    if (rs.isEmpty())
        return std::nullopt;
    return Event{rs.text(0, QStringLiteral("Title")), rs.text(0, QStringLiteral("Content")),
                 QDate::fromString(rs.text(0, QStringLiteral("Alert_date")), Qt::ISODate),
                 rs.text(0, QStringLiteral("Alert_State"))};
}

core::SaveResult updateEvent(core::Database& db, qlonglong rowKey, const Event& event) {
    return core::updateRows(db, kEvents, eventColumns(event), QStringLiteral("ID=:wid"),
                            {{QStringLiteral(":wid"), rowKey}}) == 1
               ? core::SaveResult::Saved
               : core::SaveResult::Gone;
}

void deleteEvent(core::Database& db, qlonglong rowKey) {
    core::Query(db, QStringLiteral("delete from EventTxb where ID=:id"))
        .bind(QStringLiteral(":id"), rowKey)
        .exec();
}

} // namespace reminders
