/*
 * Builds a member's statement from every operation recorded for the card in the sale, recharge,
 * conversion and void tables, plus card replacements from the operation log. The operations are
 * sorted by time and replayed, which gives the balance, uses and points after each one. Operations
 * before the range only move the opening figures, and those within it become lines and totals.
 * Those after the range still change the end figures, which are then set against what the member
 * row stores. Times are kept as sortable text, so the sort and the day bounds compare strings.
 */
#include "queries/StatementStore.h"

#include "core/AuditLog.h"

#include <QSet>
#include <algorithm>

namespace queries {

namespace {

// A stored time as the text "YYYY-MM-DD HH:MM:SS", which orders as the times do: reading ten
// thousand times as dates and writing them back would take most of a statement's time.
QString timeOf(const QVariant& stored) {
    // A date-time value is formatted; any other value is taken as text and cut to 19 characters,
    // the length of "YYYY-MM-DD HH:MM:SS".
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return stored.toString().left(19);
}

// Any stored type other than the two named ones is shown as plain 消费.
QString saleKind(const QString& type) {
    if (type == QStringLiteral("商品结算"))
        return QStringLiteral("商品消费");
    if (type == QStringLiteral("次数结算"))
        return QStringLiteral("次数消费");
    return QStringLiteral("消费");
}

// The card replacements that led to card, from the operation log: each names the card before it,
// whose own replacements come before. They change no figure.
void replacementsOf(core::Database& db, const QString& card, QVector<StatementLine>& lines) {
    // seen starts with card, so a chain that leads back to it stops instead of looping.
    QSet<QString> seen{card};
    // Each pass takes the newest replacement that produced current and steps back to the card it
    // replaced; an empty current ends the walk.
    for (QString current = card; !current.isEmpty();) {
        const core::RecordSet rs =
            core::Query(db, QStringLiteral("select 记录时间, 变更前, 操作员 from AuditJlb where 对象=:kh and "
                                           "类别=:lb order by 记录时间 desc"))
                .bind(QStringLiteral(":kh"), current)
                .bind(QStringLiteral(":lb"), core::audit::kMemberReplace)
                .open();
        // No replacement record for current: it is the first card of the chain.
        if (rs.isEmpty())
            break;
        // The before-value is the text after the first "=", so "x=A100" yields A100.
        const QString was = rs.text(0, QStringLiteral("变更前")).section(QLatin1Char('='), 1);
        StatementLine l;
        l.time = timeOf(rs.value(0, QStringLiteral("记录时间")));
        l.kind = QStringLiteral("换卡");
        l.reference = was + QStringLiteral(" → ") + current;
        l.operatorName = rs.text(0, QStringLiteral("操作员"));
        // A replacement line leaves every change at zero, so in the replay it only marks a point
        // without moving the figures.
        lines << l;
        // A card already seen ends the walk after its line is added, so a cycle in the log gives
        // one repeated line and then stops.
        current = seen.contains(was) ? QString() : was;
        seen << was;
    }
}

// Every operation of the card, in no order: the sales, recharges and refunds, conversions, and
// the voids of any of them.
QVector<StatementLine> operationsOf(core::Database& db, const QString& card) {
    QVector<StatementLine> lines;
    // Sales take money and uses off the card, so the stored deductions are negated, while the
    // points gained are added as stored.
    core::Query(db,
                QStringLiteral(
                    "select 交易ID, 交易时间, 交易类型, 实收金额, 扣卡金额, 扣卡次数, 获得积分, 操作员, 作废 "
                    "from DealJlb where 会员卡号=:kh"))
        .bind(QStringLiteral(":kh"), card)
        .forEachRow([&lines](const QVector<QVariant>& r) {
            StatementLine l;
            l.reference = r.at(0).toString();
            l.time = timeOf(r.at(1));
            l.kind = saleKind(r.at(2).toString());
            l.amount = core::Money::fromStored(r.at(3));
            l.balanceChange = -core::Money::fromStored(r.at(4));
            l.usesChange = -core::Money::fromStored(r.at(5));
            l.pointsChange = core::Money::fromStored(r.at(6));
            l.operatorName = r.at(7).toString();
            l.voided = r.at(8).toLongLong() != 0;
            lines << l;
        });
    core::Query(
        db, QStringLiteral(
                "select ID, 充值时间, 充值金额, 次数, 积分, 操作员, 作废 from ChargeJlb where 会员卡号=:kh"))
        .bind(QStringLiteral(":kh"), card)
        .forEachRow([&lines](const QVector<QVariant>& r) {
            StatementLine l;
            l.reference = r.at(0).toString();
            l.time = timeOf(r.at(1));
            l.amount = core::Money::fromStored(r.at(2));
            // A negative recharge is shown as a refund; in both cases the amount is the balance
            // change.
            l.kind = l.amount.isNegative() ? QStringLiteral("退款") : QStringLiteral("充值");
            l.balanceChange = l.amount;
            l.usesChange = core::Money::fromStored(r.at(3));
            l.pointsChange = core::Money::fromStored(r.at(4));
            l.operatorName = r.at(5).toString();
            l.voided = r.at(6).toLongLong() != 0;
            lines << l;
        });
    // A conversion spends the stored points and adds its amount to the balance.
    core::Query(
        db, QStringLiteral("select ID, 兑换时间, 积分, 金额, 操作员, 作废 from BonusDhb where 会员卡号=:kh"))
        .bind(QStringLiteral(":kh"), card)
        .forEachRow([&lines](const QVector<QVariant>& r) {
            StatementLine l;
            l.reference = r.at(0).toString();
            l.time = timeOf(r.at(1));
            l.kind = QStringLiteral("积分兑换");
            l.amount = core::Money::fromStored(r.at(3));
            l.balanceChange = l.amount;
            l.pointsChange = -core::Money::fromStored(r.at(2));
            l.operatorName = r.at(4).toString();
            l.voided = r.at(5).toLongLong() != 0;
            lines << l;
        });
    // A void gives back what the operation changed; the operation stays, marked.
    core::Query(
        db, QStringLiteral("select 记录类型, 记录ID, 交易ID, 撤销时间, 余额变动, 次数变动, 积分变动, 操作员 "
                           "from VoidJlb where 会员卡号=:kh"))
        .bind(QStringLiteral(":kh"), card)
        .forEachRow([&lines](const QVector<QVariant>& r) {
            StatementLine l;
            // A void of a sale is referenced by the sale's 交易ID, like the sale line itself; a void
            // of any other record is referenced by its record ID.
            l.reference =
                r.at(0).toString() == QLatin1String("DealJlb") ? r.at(2).toString() : r.at(1).toString();
            l.time = timeOf(r.at(3));
            l.kind = QStringLiteral("撤销");
            l.balanceChange = core::Money::fromStored(r.at(4));
            l.usesChange = core::Money::fromStored(r.at(5));
            l.pointsChange = core::Money::fromStored(r.at(6));
            l.operatorName = r.at(7).toString();
            // The void line carries the stored changes as they are and is not itself marked
            // voided.
            lines << l;
        });
    replacementsOf(db, card, lines);
    return lines;
}

} // namespace

std::optional<Statement> memberStatement(core::Database& db, const QString& card, const QDate& from,
                                         const QDate& to) {
    const core::RecordSet member =
        core::Query(db,
                    QStringLiteral("select 会员卡号, 姓名, 余额, 次数, 积分 from Member where 会员卡号=:kh"))
            .bind(QStringLiteral(":kh"), card)
            .open();
    // No member row for card means no statement.
    if (member.isEmpty())
        return std::nullopt;
    Statement s;
    s.card = member.text(0, QStringLiteral("会员卡号"));
    s.name = member.text(0, QStringLiteral("姓名"));
    s.storedBalance = member.money(0, QStringLiteral("余额"));
    s.storedUses = member.money(0, QStringLiteral("次数"));
    s.storedPoints = member.money(0, QStringLiteral("积分"));

    // The operations are read with the card number from the member row. Same-second lines from
    // different tables keep the append order of operationsOf: sales, recharges, conversions,
    // voids, then replacements.
    QVector<StatementLine> all = operationsOf(db, s.card);
    // Oldest first; operations of one second in the order they were written within their table.
    std::stable_sort(all.begin(), all.end(),
                     [](const StatementLine& a, const StatementLine& b) { return a.time < b.time; });
    // An invalid date becomes an empty day, which turns that bound off below. An ISO day compares
    // as text with the first ten characters of a line's time.
    const QString fromDay = from.isValid() ? from.toString(Qt::ISODate) : QString();
    const QString toDay = to.isValid() ? to.toString(Qt::ISODate) : QString();
    core::Money balance;
    core::Quantity uses;
    core::Quantity points;
    // Every line, whether in the range or not, moves the running figures, so a shown line carries
    // the figures the card had after it.
    for (StatementLine& l : all) {
        const QStringView day = QStringView(l.time).left(10);
        const bool before = !fromDay.isEmpty() && day < fromDay;
        const bool after = !toDay.isEmpty() && day > toDay;
        balance += l.balanceChange;
        uses += l.usesChange;
        points += l.pointsChange;
        l.balance = balance;
        l.uses = uses;
        l.points = points;
        // Each line before the range overwrites the opening figures, so they end as the figures
        // after the last such line; with no earlier line they stay zero.
        if (before) {
            s.openingBalance = balance;
            s.openingUses = uses;
            s.openingPoints = points;
        } else if (!after) {
            // Only the amount total skips voided lines; the change totals include both a voided
            // operation and its void line.
            if (!l.voided)
                s.totals.amount += l.amount;
            s.totals.balanceChange += l.balanceChange;
            s.totals.usesChange += l.usesChange;
            s.totals.pointsChange += l.pointsChange;
            s.lines << l;
        }
    }
    // The end figures also include operations after the range, so they equal the sum over every
    // operation, which agreesWithCard compares with the stored figures.
    s.endBalance = balance;
    s.endUses = uses;
    s.endPoints = points;
    return s;
}

} // namespace queries
