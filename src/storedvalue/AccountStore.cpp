#include "storedvalue/AccountStore.h"

#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/RowWriter.h"

namespace storedvalue {

namespace {
constexpr int kNotFound = 12;

QString findColumn(FindBy by) {
    switch (by) {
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

std::optional<MemberAccount> findMemberAccount(core::Database& db, FindBy by, const QString& text) {
    const core::RecordSet rs =
        core::Query(db, QStringLiteral("select 会员卡号, 姓名, 手机, 余额, 次数, 积分 from Member where "
                                       "%1=:kh order by rowid limit 1")
                            .arg(findColumn(by)))
            .bind(QStringLiteral(":kh"), text)
            .open();
    if (rs.isEmpty())
        return std::nullopt;
    MemberAccount a;
    a.card = rs.text(0, QStringLiteral("会员卡号"));
    a.name = rs.text(0, QStringLiteral("姓名"));
    a.mobile = rs.text(0, QStringLiteral("手机"));
    a.balance = rs.value(0, QStringLiteral("余额")).toDouble();
    a.uses = rs.value(0, QStringLiteral("次数")).toDouble();
    a.points = rs.value(0, QStringLiteral("积分")).toDouble();
    return a;
}

QString pointsRateText(core::Database& db) {
    const core::RecordSet rs = core::Query(db, QStringLiteral("select 兑换金额 from Sys_Info")).open();
    if (rs.isEmpty() || rs.value(0, 0).isNull())
        return QString();
    return core::formatGeneral(rs.value(0, 0).toDouble());
}

std::optional<Conversion> convertPoints(core::Database& db, const QString& card, double rate,
                                        const QString& operatorName) {
    core::Transaction t(db);
    const core::RecordSet rs = core::Query(db, QStringLiteral("select 积分 from Member where 会员卡号=:kh"))
                                   .bind(QStringLiteral(":kh"), card)
                                   .open();
    if (rs.isEmpty())
        throw core::DbError(QStringLiteral("会员卡号【%1】已不存在。").arg(card), kNotFound);
    Conversion c;
    c.points = rs.value(0, 0).toDouble();
    if (c.points == 0)
        return std::nullopt;
    c.money = c.points * rate;
    core::Query(db, QStringLiteral("update Member set 余额=余额+:je, 积分=0 where 会员卡号=:kh"))
        .bind(QStringLiteral(":je"), c.money)
        .bind(QStringLiteral(":kh"), card)
        .exec();
    core::insertRow(db, QStringLiteral("BonusDhb"),
                    {{QStringLiteral("会员卡号"), card},
                     {QStringLiteral("操作员"), operatorName},
                     {QStringLiteral("兑换时间"), core::Clock::now()},
                     {QStringLiteral("积分"), c.points},
                     {QStringLiteral("金额"), c.money}});
    t.commit();
    return c;
}

void recharge(core::Database& db, const QString& card, const Recharge& r, const QString& operatorName) {
    core::Transaction t(db);
    // Added in the statement, to the values stored now.
    const int changed =
        core::Query(db,
                    QStringLiteral(
                        "update Member set 余额=余额+:je, 次数=次数+:cs, 积分=积分+:jf where 会员卡号=:kh"))
            .bind(QStringLiteral(":je"), r.amount)
            .bind(QStringLiteral(":cs"), r.uses)
            .bind(QStringLiteral(":jf"), r.points)
            .bind(QStringLiteral(":kh"), card)
            .exec();
    if (changed != 1)
        throw core::DbError(QStringLiteral("会员卡号【%1】已不存在。").arg(card), kNotFound);
    core::insertRow(db, QStringLiteral("ChargeJlb"),
                    {{QStringLiteral("会员卡号"), card},
                     {QStringLiteral("操作员"), operatorName},
                     {QStringLiteral("充值时间"), core::Clock::now()},
                     {QStringLiteral("充值金额"), r.amount},
                     {QStringLiteral("积分"), r.points},
                     {QStringLiteral("次数"), r.uses},
                     {QStringLiteral("实收金额"), r.received}});
    t.commit();
}

} // namespace storedvalue
