#include "queries/RecordStore.h"

#include "core/Clock.h"
#include "core/Filter.h"
#include "core/Surnames.h"

#include <stdexcept>

namespace queries {

namespace {

// What differs between the three record tables; only these names reach the SQL text.
struct RecordTable {
    QString table;
    QString time; // when the record was made
    QString columns;
    QString sums;
    QStringList sortable;
};

// The member's name and initials beside each record: read for the rows of one page only, each
// by the member's card number index.
QString memberColumns(const QString& table, const QStringList& names) {
    QStringList out;
    for (const QString& name : names)
        out << QStringLiteral("(select w.%1 from Member w where w.会员卡号=%2.会员卡号) as %1")
                   .arg(name, table);
    return out.join(QLatin1Char(','));
}

const RecordTable& recordTable(RecordKind kind) {
    static const RecordTable sales{
        QStringLiteral("DealJlb"),
        QStringLiteral("交易时间"),
        QStringLiteral("DealJlb.*,") + memberColumns(QStringLiteral("DealJlb"), {"姓名", "拼音"}),
        QStringLiteral(
            "sum(应收金额) as ysje,sum(实收金额) as Xfje,sum(实收现金) as ssxj,sum(优惠金额) as yhje,"
            "sum(扣卡金额) as KKje,sum(获得积分) as HDJF,sum(扣卡次数) as KKCS"),
        {"交易ID", "会员卡号", "交易时间", "应收金额", "实收金额", "优惠金额", "扣卡金额", "实收现金",
         "扣卡次数", "获得积分", "交易类型", "导购员", "备注", "操作员"}};
    static const RecordTable recharges{
        QStringLiteral("ChargeJlb"),
        QStringLiteral("充值时间"),
        QStringLiteral("ChargeJlb.ID,ChargeJlb.会员卡号,ChargeJlb.充值金额,ChargeJlb.充值时间,ChargeJlb.积分,"
                       "ChargeJlb.次数,ChargeJlb.实收金额,ChargeJlb.操作员,ChargeJlb.作废,") +
            memberColumns(QStringLiteral("ChargeJlb"), {"拼音", "姓名"}),
        QStringLiteral("sum(充值金额) as Czje,sum(积分) as Jf,sum(次数) as cs,sum(实收金额) as ssje"),
        {"会员卡号", "充值时间", "充值金额", "积分", "次数", "实收金额", "操作员"}};
    static const RecordTable conversions{QStringLiteral("BonusDhb"),
                                         QStringLiteral("兑换时间"),
                                         QStringLiteral("BonusDhb.*,") +
                                             memberColumns(QStringLiteral("BonusDhb"), {"拼音", "姓名"}),
                                         QStringLiteral("sum(积分) as ZJf,sum(金额) as zje"),
                                         {"会员卡号", "兑换时间", "积分", "金额", "操作员"}};
    switch (kind) {
    case RecordKind::Sales:
        return sales;
    case RecordKind::Recharges:
        return recharges;
    case RecordKind::Conversions:
        break;
    }
    return conversions;
}

// The member columns searched, in the order of the column list.
const QStringList& searchColumns() {
    static const QStringList columns{QStringLiteral("会员卡号"), QStringLiteral("拼音"),
                                     QStringLiteral("姓名")};
    return columns;
}

// The records of the members that match, as the inner join of a record with its member finds
// them: the members first, by the index on the searched column, then their records by the
// record table's card number index, whatever the column. Led from the records instead, a card
// number prefix walks the record table's index and orders every match before the first page.
// Joined records carry their member's card number (both compare without letter case), so a
// card number is searched in Member too. LIKE ignores ASCII letter case as the columns do; a "%"
// or "_" the operator types stays a wildcard.
core::Filter memberFilter(const QString& table, const RecordSearch& search) {
    const QString column = searchColumns().value(search.column);
    if (column.isEmpty())
        throw std::out_of_range("record query column");
    const QString card = table + QStringLiteral(".会员卡号");
    const QString members = QStringLiteral("Member w");
    const bool prefix = search.match == Match::Prefix;
    // Every value of these columns (none is null) starts with nothing: every record that has a
    // member, read in table order so that the first page stops early.
    if (prefix && search.text.isEmpty())
        return core::Filter::matchedIn(members, card, QStringLiteral("w.会员卡号"));
    const QString field = QStringLiteral("w.") + column;
    // Initials: each reading of a surname looked up by its own index (see members::memberSearch).
    if (column == QStringLiteral("拼音"))
        return core::Filter::inAnySelection(
            card, members, QStringLiteral("w.会员卡号"),
            core::initialsAlternatives(field, QStringLiteral("w.姓名"), search.text, prefix));
    const core::Filter inner = prefix ? core::Filter::textStartsWith(field, search.text)
                                      : core::Filter::textEquals(field, search.text);
    return core::Filter::inSelection(card, members, QStringLiteral("w.会员卡号"), inner);
}

// The member search within the period: a time of the last day, "YYYY-MM-DD HH:MM:SS", is below
// the day after it, and the first day's date alone is below each of its times.
core::Filter filter(const RecordTable& t, const RecordSearch& search) {
    const core::Filter members = memberFilter(t.table, search);
    if (!search.hasPeriod())
        return members;
    const QString time = t.table + QLatin1Char('.') + t.time;
    return members && core::Filter::atLeast(time, core::formatDate(search.from)) &&
           core::Filter::below(time, core::formatDate(search.to.addDays(1)));
}

} // namespace

QString recordTableName(RecordKind kind) {
    return recordTable(kind).table;
}

QString recordTimeColumn(RecordKind kind) {
    return recordTable(kind).time;
}

const QStringList& searchColumnCaptions() {
    static const QStringList captions{QStringLiteral("会员卡号"), QStringLiteral("姓名拼音"),
                                      QStringLiteral("会员姓名")};
    return captions;
}

std::unique_ptr<core::ListSource> recordList(core::Database& db, const RecordSearch& search) {
    const RecordTable& t = recordTable(search.kind);
    core::ListQuery q;
    q.table = t.table;
    q.columns = t.columns;
    q.filter = filter(t, search);
    q.sortable = t.sortable;
    // Within a period every record has its time: the newest first.
    if (search.hasPeriod()) {
        q.ownOrder = t.time;
        q.ownOrderDescending = true;
    }
    return core::pagedList(db, q);
}

core::RecordSet recordTotals(core::Database& db, const RecordSearch& search) {
    const RecordTable& t = recordTable(search.kind);
    // The list shows voided records (greyed); the sums leave them out.
    return core::filteredQuery(db, QStringLiteral("select %1 from %2").arg(t.sums, t.table),
                               filter(t, search) &&
                                   core::Filter::equals(t.table + QStringLiteral(".作废"), 0))
        .open();
}

} // namespace queries
