/*
 * Sums an operator's records of one shift from the sales, recharge, conversion and void tables
 * between a start and an end, and stores closed shifts. openShift takes the start from the end of
 * the operator's last closed shift and reads the figures that the dialog shows. closeShift then
 * works in a transaction retried on conflicts. It checks that the shift is still open and its
 * figures unchanged before inserting the ShiftJlb row and an audit entry. shiftList pages the
 * stored shifts by end time, newest first. Times are "YYYY-MM-DD HH:MM:SS" text, so comparing them
 * as strings orders them in time.
 */
#include "queries/ShiftStore.h"

#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/OperatorStore.h"
#include "core/RowWriter.h"

namespace queries {

namespace {

const QString kTable = QStringLiteral("ShiftJlb");

// Each sum reads one operator's records of the range from that table's index on (operator, time)
// alone. The range's values are bound as :op, :ks (included) and :js (not included).
core::RecordSet rangeSums(core::Database& db, const QString& sql, const QString& operatorName,
                          const QString& start, const QString& end) {
    // Every sum query names exactly these three parameters. With the empty start of a first shift,
    // every non-null time is at least it, so all of the operator's earlier records count.
    return core::Query(db, sql)
        .bind(QStringLiteral(":op"), operatorName)
        .bind(QStringLiteral(":ks"), start)
        .bind(QStringLiteral(":js"), end)
        .open();
}

// A sum over no records is null, and a null value converts to 0 here. readRecharges' czbs and tkbs
// therefore become 0 when the shift has no recharges.
qlonglong count(const core::RecordSet& rs, const QString& column) {
    return rs.isEmpty() ? 0 : rs.value(0, column).toLongLong();
}

core::Money sum(const core::RecordSet& rs, const QString& column) {
    return rs.isEmpty() ? core::Money() : rs.money(0, column);
}

// The counters are added to, not set, so the figures passed in must start at zero, as
// shiftFigures' fresh ShiftFigures does.
void readSales(core::Database& db, ShiftFigures& f, const QString& op, const QString& start,
               const QString& end) {
    const core::RecordSet rs = rangeSums(
        db,
        QStringLiteral("select 交易类型 as lx, count(*) as bs, sum(实收金额) as ssje, sum(扣卡金额) as "
                       "kkje, sum(扣卡次数) as kkcs from DealJlb where 操作员=:op and 交易时间>=:ks "
                       "and 交易时间<:js group by 交易类型"),
        op, start, end);
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString kind = rs.text(r, QStringLiteral("lx"));
        const qlonglong n = rs.value(r, QStringLiteral("bs")).toLongLong();
        // A type matching none of the three names is counted in no counter, but its amounts still
        // go into charged, cardDeduction and usesDeducted below.
        if (kind.compare(QStringLiteral("手工结算"), Qt::CaseInsensitive) == 0)
            f.amountSales += n;
        else if (kind.compare(QStringLiteral("商品结算"), Qt::CaseInsensitive) == 0)
            f.cartSales += n;
        else if (kind.compare(QStringLiteral("次数结算"), Qt::CaseInsensitive) == 0)
            f.usesSales += n;
        f.charged += rs.money(r, QStringLiteral("ssje"));
        f.cardDeduction += rs.money(r, QStringLiteral("kkje"));
        f.usesDeducted += rs.money(r, QStringLiteral("kkcs"));
    }
}

void readRecharges(core::Database& db, ShiftFigures& f, const QString& op, const QString& start,
                   const QString& end) {
    // The sign of 实收金额 splits recharges from refunds, with zero counted as a recharge. For
    // example, records of 100, 0 and -30 give czbs 2, czxj 100, tkbs 1 and tkxj -30.
    const core::RecordSet rs =
        rangeSums(db,
                  QStringLiteral("select sum(case when 实收金额<0 then 0 else 1 end) as czbs, "
                                 "sum(case when 实收金额<0 then 0 else 实收金额 end) as czxj, "
                                 "sum(case when 实收金额<0 then 1 else 0 end) as tkbs, "
                                 "sum(case when 实收金额<0 then 实收金额 else 0 end) as tkxj "
                                 "from ChargeJlb where 操作员=:op and 充值时间>=:ks and 充值时间<:js"),
                  op, start, end);
    f.recharges = count(rs, QStringLiteral("czbs"));
    f.rechargeCash = sum(rs, QStringLiteral("czxj"));
    f.refunds = count(rs, QStringLiteral("tkbs"));
    // Negating makes refundCash the positive amount paid out (30 in the example above), which
    // expectedCash subtracts.
    f.refundCash = -sum(rs, QStringLiteral("tkxj"));
}

// Conversions move no cash, so none of these fields enters expectedCash.
void readConversions(core::Database& db, ShiftFigures& f, const QString& op, const QString& start,
                     const QString& end) {
    const core::RecordSet rs = rangeSums(
        db,
        QStringLiteral("select count(*) as dhbs, sum(积分) as dhjf, sum(金额) as dhje from BonusDhb "
                       "where 操作员=:op and 兑换时间>=:ks and 兑换时间<:js"),
        op, start, end);
    f.conversions = count(rs, QStringLiteral("dhbs"));
    f.convertedPoints = sum(rs, QStringLiteral("dhjf"));
    f.convertedMoney = sum(rs, QStringLiteral("dhje"));
}

// Voids are read by the operator who made the void and at the void's own time, not the sale's.
// This puts their cash in this shift's drawer only.
void readVoids(core::Database& db, ShiftFigures& f, const QString& op, const QString& start,
               const QString& end) {
    const core::RecordSet rs = rangeSums(
        db,
        QStringLiteral("select count(*) as cxbs, sum(退回现金) as thxj from VoidJlb where 操作员=:op "
                       "and 撤销时间>=:ks and 撤销时间<:js"),
        op, start, end);
    f.voids = count(rs, QStringLiteral("cxbs"));
    f.voidCash = sum(rs, QStringLiteral("thxj"));
}

// The end of the operator's last closed shift: where the open one starts.
QString lastShiftEnd(core::Database& db, const QString& operatorName) {
    // closeShift compares this value with the start the dialog was built from. Both must therefore
    // come from this same query.
    const core::RecordSet rs =
        core::Query(db, QStringLiteral("select max(结束时间) as js from ShiftJlb where 操作员=:op"))
            .bind(QStringLiteral(":op"), operatorName)
            .open();
    return rs.isEmpty() ? QString() : rs.text(0, QStringLiteral("js"));
}

// Alongside the raw figures, the row stores the derived cash kept, expected cash and difference.
// This keeps the stored shift exactly as it was shown and counted at the close.
core::ColumnValues shiftRow(const ShiftClose& c) {
    const ShiftFigures& f = c.shift.figures;
    return {{QStringLiteral("操作员"), c.shift.operatorName},
            {QStringLiteral("开始时间"), c.shift.start},
            {QStringLiteral("结束时间"), c.shift.end},
            {QStringLiteral("结算人"), c.closedBy},
            {QStringLiteral("手工笔数"), f.amountSales},
            {QStringLiteral("商品笔数"), f.cartSales},
            {QStringLiteral("次数笔数"), f.usesSales},
            {QStringLiteral("消费金额"), f.charged.toVariant()},
            {QStringLiteral("扣卡金额"), f.cardDeduction.toVariant()},
            {QStringLiteral("现金收入"), f.cashKept().toVariant()},
            {QStringLiteral("扣卡次数"), f.usesDeducted.toVariant()},
            {QStringLiteral("充值笔数"), f.recharges},
            {QStringLiteral("充值现金"), f.rechargeCash.toVariant()},
            {QStringLiteral("退款笔数"), f.refunds},
            {QStringLiteral("退款现金"), f.refundCash.toVariant()},
            {QStringLiteral("兑换笔数"), f.conversions},
            {QStringLiteral("兑换积分"), f.convertedPoints.toVariant()},
            {QStringLiteral("兑换金额"), f.convertedMoney.toVariant()},
            {QStringLiteral("撤销笔数"), f.voids},
            {QStringLiteral("退还现金"), f.voidCash.toVariant()},
            {QStringLiteral("备用金"), c.openingFloat.toVariant()},
            {QStringLiteral("应有现金"), c.expected().toVariant()},
            {QStringLiteral("实点现金"), c.counted.toVariant()},
            {QStringLiteral("差额"), c.difference().toVariant()}};
}

} // namespace

// For example, a float of 200 with charged 500 and card 300 gives cash kept 200. Adding recharge
// cash 100, less refunds 30 and voids 20, gives 200 + 200 + 100 - 30 - 20 = 450.
core::Money ShiftFigures::expectedCash(core::Money openingFloat) const {
    return openingFloat + cashKept() + rechargeCash - refundCash - voidCash;
}

// The end is excluded by every range query, so records stamped in this second fall into the next
// shift.
QString shiftEndAt(const QDateTime& now) {
    return core::formatDateTime(now);
}

// Each reader fills its own fields of one fresh ShiftFigures. This makes the result comparable
// field by field with the one shown earlier.
ShiftFigures shiftFigures(core::Database& db, const QString& operatorName, const QString& start,
                          const QString& end) {
    ShiftFigures f;
    readSales(db, f, operatorName, start, end);
    readRecharges(db, f, operatorName, start, end);
    readConversions(db, f, operatorName, start, end);
    readVoids(db, f, operatorName, start, end);
    return f;
}

OpenShift openShift(core::Database& db, const QString& operatorName, const QString& end) {
    OpenShift s;
    s.operatorName = operatorName;
    s.start = lastShiftEnd(db, operatorName);
    s.end = end;
    s.figures = shiftFigures(db, operatorName, s.start, end);
    return s;
}

// Names differing only in letter case appear once, as their first occurrence in the operator list.
QStringList shiftOperators(core::Database& db) {
    QStringList names;
    for (const core::StoredOperator& o : core::listOperators(db))
        if (!names.contains(o.userName, Qt::CaseInsensitive))
            names << o.userName;
    return names;
}

// Both names pass core::requireOperator before any database work starts.
ShiftCloseResult closeShift(core::Database& db, const ShiftClose& close) {
    core::requireOperator(close.closedBy);
    core::requireOperator(close.shift.operatorName);
    // Each retry opens its own transaction. Every early return leaves without committing, so a
    // refused close writes nothing.
    return core::retryConflicts([&] {
        core::Transaction t(db);
        ShiftCloseResult r;
        const OpenShift& s = close.shift;
        // An end at or before the start, as when the clock has gone back, is refused. A first
        // shift's empty start is below any end, so it is never refused here.
        if (s.end <= s.start) {
            r.outcome = ShiftCloseOutcome::EndNotAfterStart;
            return r;
        }
        // A friendly refusal for a shift closed meanwhile; the unique index below decides.
        if (lastShiftEnd(db, s.operatorName) != s.start) {
            r.outcome = ShiftCloseOutcome::AlreadyClosed;
            return r;
        }
        // This uses the defaulted ==, so a change in any single field, even one amount, refuses
        // the close and the operator must count again.
        if (shiftFigures(db, s.operatorName, s.start, s.end) != s.figures) {
            r.outcome = ShiftCloseOutcome::Changed;
            return r;
        }
        const core::ColumnValues row = shiftRow(close);
        // A false return means the unique index already holds this shift, because another till won
        // the race after the check above.
        if (!core::insertRowUnlessTaken(db, kTable, row)) {
            r.outcome = ShiftCloseOutcome::AlreadyClosed;
            return r;
        }
        // The key is read right after the insert, before the audit write.
        r.key = db.lastInsertKey();
        core::writeAudit(db, {core::audit::kShift,
                              QStringLiteral("交班结算 %1：%2 至 %3").arg(s.operatorName, s.start, s.end),
                              s.operatorName, QString(), core::auditFieldsText(row)});
        // The commit comes after the audit entry, so the shift row and its audit entry are stored
        // together or not at all.
        t.commit();
        r.outcome = ShiftCloseOutcome::Closed;
        return r;
    });
}

// Closed gets an empty text. EndNotAfterStart is answered after the switch, which also covers any
// value outside the enum.
QString shiftRefusalText(ShiftCloseOutcome outcome) {
    switch (outcome) {
    case ShiftCloseOutcome::Closed:
        return QString();
    case ShiftCloseOutcome::AlreadyClosed:
        return QStringLiteral("这个班已经交过班了（可能在另一台收银机上），没有重复保存。");
    case ShiftCloseOutcome::Changed:
        return QStringLiteral("本班的记录已有变动，数字已重新计算，请重新清点现金后再交班。");
    case ShiftCloseOutcome::EndNotAfterStart:
        break;
    }
    return QStringLiteral(
        "本班还没有开始（系统时间不晚于上次交班的时间），不能交班，请检查电脑的日期和时间。");
}

std::unique_ptr<core::ListSource> shiftList(core::Database& db, const ShiftSearch& search) {
    core::ListQuery q;
    q.table = kTable;
    q.columns = QStringLiteral("*");
    const QString end = QStringLiteral("ShiftJlb.结束时间");
    // Both days are included: a shift ending at 23:59:59 on the last day is found, but one ending
    // at midnight of the next day is not.
    q.filter = core::Filter::between(end, core::formatDate(search.from),
                                     core::formatDate(search.to) + QStringLiteral(" 23:59:59"));
    // The operator test is joined to the period only when a name is given; an empty name lists
    // every operator's shifts.
    if (!search.operatorName.isEmpty())
        q.filter = core::Filter::equals(QStringLiteral("ShiftJlb.操作员"), search.operatorName) && q.filter;
    q.sortable = {QStringLiteral("结束时间")};
    auto list = core::pagedList(db, q);
    // Sorting is set right after creation so that the first page read is the newest.
    list->sortBy(QStringLiteral("结束时间"), true);
    return list;
}

} // namespace queries
