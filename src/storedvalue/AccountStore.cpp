/*
 * Member stored-value accounts: finding members, reading balances and the points rate, and two
 * writes, converting points into balance and recharging. Both writes first require an operator
 * name and run inside `retryConflicts`, each attempt in its own transaction. Each changes the
 * Member row in SQL, inserts a history row (BonusDhb or ChargeJlb), adds the card figures to an
 * audit entry, writes it and commits. An early return skips the commit.
 */
#include "storedvalue/AccountStore.h"

#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/RowWriter.h"

namespace storedvalue {

namespace {
QString findColumn(FindBy by) {
    switch (by) {
    // Card, and any value not listed, use the card-number column.
    case FindBy::Initials:
        return QStringLiteral("拼音");
    case FindBy::Name:
        return QStringLiteral("姓名");
    case FindBy::Card:
        break;
    }
    return QStringLiteral("会员卡号");
}
} // namespace

QVector<qlonglong> findMemberKeys(core::Database& db, FindBy by, const QString& text) {
    QVector<qlonglong> keys;
    // Only a fixed column name is put into the SQL text; the searched text is bound. Matching is
    // exact, the keys come in ascending ID order, and no match gives an empty vector.
    core::Query(db, QStringLiteral("select ID from Member where %1=:kh order by ID").arg(findColumn(by)))
        .bind(QStringLiteral(":kh"), text)
        .forEachRow([&keys](const QVector<QVariant>& row) { keys << row.at(0).toLongLong(); });
    return keys;
}

std::optional<MemberAccount> memberAccount(core::Database& db, qlonglong key) {
    const core::RecordSet rs =
        core::Query(db,
                    QStringLiteral("select 会员卡号, 姓名, 手机, 余额, 次数, 积分 from Member where ID=:k"))
            .bind(QStringLiteral(":k"), key)
            .open();
    // No member with this key gives no account.
    if (rs.isEmpty())
        return std::nullopt;
    MemberAccount a;
    a.card = rs.text(0, QStringLiteral("会员卡号"));
    a.name = rs.text(0, QStringLiteral("姓名"));
    a.mobile = rs.text(0, QStringLiteral("手机"));
    a.balance = rs.money(0, QStringLiteral("余额"));
    a.uses = rs.money(0, QStringLiteral("次数"));
    a.points = rs.money(0, QStringLiteral("积分"));
    return a;
}

QString pointsRateText(core::Database& db) {
    const core::RecordSet rs = core::Query(db, QStringLiteral("select 兑换金额 from Sys_Info")).open();
    // A missing Sys_Info row or a null rate gives an empty string, unlike a rate of zero.
    if (rs.isEmpty() || rs.value(0, 0).isNull())
        return QString();
    return core::formatGeneral(rs.money(0, QStringLiteral("兑换金额")));
}

ConversionResult convertPoints(core::Database& db, const QString& card, core::Money rate,
                               const QString& operatorName) {
    core::requireOperator(operatorName);
    return core::retryConflicts([&] {
        core::Transaction t(db);
        Conversion c;
        // The points read decide the money: the update takes them only if they are still what was
        // read (another till may have converted or spent them meanwhile), else they are read again.
        int changed = 0;
        // The loop ends once the update changes a row. Attempts 0 to 4 are tried, and the sixth
        // pass returns PointsMoving.
        for (int attempt = 0; changed == 0; ++attempt) {
            if (attempt == 5)
                return ConversionResult::PointsMoving;
            const core::RecordSet rs =
                core::Query(db, QStringLiteral("select 积分 from Member where 会员卡号=:kh"))
                    .bind(QStringLiteral(":kh"), card)
                    .open();
            if (rs.isEmpty())
                return ConversionResult::MemberGone;
            c.points = rs.money(0, QStringLiteral("积分"));
            // Zero points returns NoPoints before anything is written.
            if (c.points.isZero())
                return ConversionResult::NoPoints;
            // For example, 250 points at a rate of 0.02 add 5.00 to the balance and set the points
            // to 0.
            c.money = c.points.times(rate);
            changed =
                core::Query(db, QStringLiteral("update Member set 余额=round(余额+:je, 4), 积分=0 where "
                                               "会员卡号=:kh and round(积分, 4)=:jf"))
                    .bind(QStringLiteral(":je"), c.money.toVariant())
                    .bind(QStringLiteral(":jf"), c.points.toVariant())
                    .bind(QStringLiteral(":kh"), card)
                    .exec();
        }
        const core::ColumnValues record{{QStringLiteral("会员卡号"), card},
                                        {QStringLiteral("操作员"), operatorName},
                                        {QStringLiteral("兑换时间"), core::Clock::now()},
                                        {QStringLiteral("积分"), c.points.toVariant()},
                                        {QStringLiteral("金额"), c.money.toVariant()}};
        // The history row is written in the same transaction, after the points were taken.
        core::insertRow(db, QStringLiteral("BonusDhb"), record);
        core::AuditEntry entry{core::audit::kConversion,
                               QStringLiteral("积分兑换 卡号 %1：%2 分兑换 %3 元")
                                   .arg(card, c.points.toGeneral(), c.money.toTwoDecimals()),
                               card, QString(), core::auditFieldsText(record)};
        // The figures are the money added, no change in uses, and the converted points taken off.
        core::addCardFigures(db, entry, card, c.money, core::Money(), -c.points);
        core::writeAudit(db, entry);
        t.commit();
        return ConversionResult::Converted;
    });
}

core::SaveResult recharge(core::Database& db, const QString& card, const Recharge& r,
                          const QString& operatorName) {
    core::requireOperator(operatorName);
    return core::retryConflicts([&] {
        core::Transaction t(db);
        // Added in the statement, to the values stored now.
        const int changed =
            core::Query(db,
                        QStringLiteral("update Member set 余额=round(余额+:je, 4), 次数=round(次数+:cs, 4), "
                                       "积分=round(积分+:jf, 4) where 会员卡号=:kh"))
                .bind(QStringLiteral(":je"), r.amount.toVariant())
                .bind(QStringLiteral(":cs"), r.uses.toVariant())
                .bind(QStringLiteral(":jf"), r.points.toVariant())
                .bind(QStringLiteral(":kh"), card)
                .exec();
        // Anything but exactly one changed row returns Gone without committing.
        if (changed != 1)
            return core::SaveResult::Gone;
        const core::ColumnValues record{{QStringLiteral("会员卡号"), card},
                                        {QStringLiteral("操作员"), operatorName},
                                        {QStringLiteral("充值时间"), core::Clock::now()},
                                        {QStringLiteral("充值金额"), r.amount.toVariant()},
                                        {QStringLiteral("积分"), r.points.toVariant()},
                                        {QStringLiteral("次数"), r.uses.toVariant()},
                                        {QStringLiteral("实收金额"), r.received.toVariant()}};
        core::insertRow(db, QStringLiteral("ChargeJlb"), record);
        core::AuditEntry entry{core::audit::kRecharge,
                               QStringLiteral("%1 卡号 %2：金额 %3 元，次数 %4，积分 %5，实收 %6 元")
                                   .arg(r.amount.isNegative() || r.uses.isNegative() ? QStringLiteral("退款")
                                                                                     : QStringLiteral("充值"),
                                        card, r.amount.toTwoDecimals(), r.uses.toGeneral(),
                                        r.points.toGeneral(), r.received.toTwoDecimals()),
                               card, QString(), core::auditFieldsText(record)};
        // The recharge's amount, uses and points go into the audit entry as the card's changes.
        core::addCardFigures(db, entry, card, r.amount, r.uses, r.points);
        core::writeAudit(db, entry);
        t.commit();
        return core::SaveResult::Saved;
    });
}

} // namespace storedvalue
