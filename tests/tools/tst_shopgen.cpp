/*
 * Checks the shop generator: a generated year of members, sales, recharges, point conversions and
 * goods must be consistent with itself, and the seed alone must decide its content. recordsAddUp
 * replays each card's records in time order against the stored member figures, then reconciles
 * stock with the generator's report. It then runs SQL counts that must come out zero for every
 * broken rule. seedDecidesTheShop hashes every row of the written tables and compares runs by
 * seed. Both tests work on test::Fixture's database.
 */
#include "core/Database.h"
#include "core/HzSpell.h"
#include "gen/ShopGenerator.h"
#include "support/Fixture.h"

#include <QCryptographicHash>
#include <QSet>
#include <QtTest>
#include <cmath>

using core::Query;
using core::RecordSet;

namespace {

// The last day of the generated year; sales must fall within the 365 days that end on it.
const QDate kLastDay(2024, 6, 30);

// The first column of the first row as an integer, for queries that return one value.
qint64 number(core::Database& db, const QString& sql) {
    return Query(db, sql).open().value(0, 0).toLongLong();
}

qint64 cents(const QVariant& v) {
    // Money compared in whole cents: a stored 29.299999… still rounds to 2930, so floating-point
    // noise never fails a comparison.
    return std::llround(v.toDouble() * 100);
}

// Every row of the tables the generator writes, in table order.
QByteArray digest(core::Database& db) {
    // Each value is followed by a 0x1f separator before hashing, so "ab","c" and "a","bc" give
    // different digests; ordering by ID keeps the digest independent of the engine's row order.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* table :
         {"MemberFlb", "SpFlb", "Spb", "Dgyb", "Member", "DealJlb", "DealMxb", "ChargeJlb", "BonusDhb"}) {
        const RecordSet rs =
            Query(db, QStringLiteral("select * from %1 order by ID").arg(QLatin1String(table))).open();
        for (int r = 0; r < rs.rowCount(); ++r)
            for (const QVariant& v : rs.row(r))
                hash.addData((v.toString() + QChar(0x1f)).toUtf8());
    }
    return hash.result();
}

} // namespace

class TestShopGen : public QObject {
    Q_OBJECT
private slots:
    void recordsAddUp();
    void seedDecidesTheShop();
};

void TestShopGen::recordsAddUp() {
    test::Fixture f;
    core::Database& db = f.db();
    // 300 members, 3000 sales and 60 goods with seed 7; the report's openingStock is used for the
    // stock check below.
    const gen::ShopReport report = gen::generateShop(db, {300, 3000, 60}, 7, kLastDay);
    QCOMPARE(number(db, "select count(*) from Member"), 300);
    QCOMPARE(number(db, "select count(*) from DealJlb"), 3000);
    QCOMPARE(number(db, "select count(*) from Spb"), 60);

    // Each card's records in time order: no account ever below zero, a conversion takes every
    // point held, and what is stored is what the records add up to.
    struct Account {
        qint64 balance = 0, uses = 0, points = 0;
    };
    QHash<QString, Account> accounts;
    // All of a card's events in one list, ordered by card, time, then kind (0 recharge, 1
    // conversion, 2 sale), so at equal times a recharge counts before a sale. Columns 3 to 5 are
    // the changes to balance, uses and points. Walk-in sales under 无卡会员消费 are left out.
    const RecordSet events =
        Query(db, "select 会员卡号, 充值时间, 0, 充值金额, 次数, 积分 from ChargeJlb union all "
                  "select 会员卡号, 兑换时间, 1, 金额, 0, -积分 from BonusDhb union all "
                  "select 会员卡号, 交易时间, 2, -扣卡金额, -扣卡次数, 获得积分 from DealJlb "
                  "where 会员卡号 <> '无卡会员消费' order by 1, 2, 3")
            .open();
    for (int i = 0; i < events.rowCount(); ++i) {
        const QString card = events.value(i, 0).toString();
        Account& a = accounts[card];
        const qint64 points = events.value(i, 5).toLongLong();
        // A conversion must take exactly the points held: with 50 held, its points must be -50,
        // leaving the account at zero.
        if (events.value(i, 2).toInt() == 1)
            QVERIFY2(-points == a.points && points < 0, qPrintable(card));
        a.balance += cents(events.value(i, 3));
        a.uses += events.value(i, 4).toLongLong();
        a.points += points;
        // Checked after every event, not only at the end, so an account cannot dip below zero in
        // between.
        QVERIFY2(a.balance >= 0 && a.uses >= 0 && a.points >= 0,
                 qPrintable(card + " at " + events.value(i, 1).toString()));
    }
    const RecordSet members = Query(db, "select 会员卡号, 余额, 次数, 积分, 姓名, 拼音 from Member").open();
    QSet<QString> cards;
    for (int i = 0; i < members.rowCount(); ++i) {
        const QString card = members.value(i, 0).toString();
        cards.insert(card);
        // value() gives an all-zero Account for a card without events, so such a member must store
        // zero balance, uses and points.
        const Account a = accounts.value(card);
        QCOMPARE(cents(members.value(i, 1)), a.balance);
        QCOMPARE(members.value(i, 2).toLongLong(), a.uses);
        QCOMPARE(members.value(i, 3).toLongLong(), a.points);
        // Every character of a name has a reading, so the initials are as long as the name.
        const QString name = members.value(i, 4).toString();
        QCOMPARE(members.value(i, 5).toString(), core::PyHeadOf(name));
        QCOMPARE(members.value(i, 5).toString().size(), name.size());
    }
    // The other direction: every card that appears in the records must be a member.
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
        QVERIFY2(cards.contains(it.key()), qPrintable(it.key()));

    // Stock: what was there before the year less what the goods lines took, never negative.
    const RecordSet goods = Query(db, "select 编码, 库存, 名称, 拼音, (select sum(数量) from DealMxb m "
                                      "where m.商品编码 = s.编码) from Spb s")
                                .open();
    for (int i = 0; i < goods.rowCount(); ++i) {
        const QString code = goods.value(i, 0).toString();
        const qint64 stock = goods.value(i, 1).toLongLong();
        QVERIFY2(stock >= 0, qPrintable(code));
        QCOMPARE(stock + goods.value(i, 4).toLongLong(), report.openingStock.value(code, -1));
        QCOMPARE(goods.value(i, 3).toString(), core::PyHeadOf(goods.value(i, 2).toString()));
    }

    // Each sale on its own: amounts that fit together, ids made from the sale's time, points by
    // the shop's ratio, nothing taken from a card without one, uses only by use.
    QCOMPARE(number(db, "select count(distinct 交易ID) from DealJlb"), 3000);
    // One count covers every rule a sale can break, so a single zero proves them all. The rules:
    // receivable less discount equals paid; card part plus cash equals paid; no negative amounts;
    // the ID is 19 characters whose first 14 are the time's digits; the date is the time's first
    // ten characters and lies in the year; walk-in sales take nothing from a card; use sales take
    // uses and charge nothing; the type is one of three; a sales guide is listed in Dgyb.
    Query sales(
        db, "select count(*) from DealJlb, Sys_Info where "
            "abs(应收金额 - 优惠金额 - 实收金额) > 0.001 or abs(扣卡金额 + 实收现金 - 实收金额) > 0.001 "
            "or 扣卡金额 < 0 or 实收现金 < 0 or 实收金额 < 0 or 操作员 <> '系统管理员' "
            "or length(交易ID) <> 19 or 交易日期 <> substr(交易时间, 1, 10) "
            "or substr(交易ID, 1, 14) <> replace(replace(replace(交易时间, '-', ''), ' ', ''), ':', '') "
            "or 交易日期 not between :first and :last "
            "or (会员卡号 = '无卡会员消费' and (扣卡金额 <> 0 or 获得积分 <> 0 or 交易类型 = '次数结算')) "
            "or (交易类型 = '次数结算' and (扣卡次数 <= 0 or 应收金额 <> 0)) "
            "or (交易类型 <> '次数结算' and 扣卡次数 <> 0) "
            "or 交易类型 not in ('手工结算', '商品结算', '次数结算') "
            "or (导购员 <> '' and 导购员 not in (select 姓名 from Dgyb))");
    // 364 days back from 2024-06-30 is 2023-07-02, so the range holds 365 days.
    sales.bind(":first", kLastDay.addDays(-364)).bind(":last", kLastDay);
    QCOMPARE(sales.open().value(0, 0).toLongLong(), 0);
    // A member's money sale earns a point per whole ratio charged.
    const core::Money ratio = core::Money::fromStored(Query(db, "select 积分比率 from Sys_Info").open().value(0, 0));
    int wrongPoints = 0;
    Query(db, "select 实收金额, 获得积分 from DealJlb where 交易类型 <> '次数结算' and 会员卡号 <> '无卡会员消费'")
        .forEachRow([&](const QVector<QVariant>& r) {
            // A bool added to an int counts the sales whose points differ from wholeTimes of the
            // ratio; by the rule above, 25.00 at a ratio of 10.00 earns 2.
            wrongPoints += core::Money::fromStored(r.at(0)).wholeTimes(ratio) != r.at(1).toLongLong();
        });
    QCOMPARE(wrongPoints, 0);
    // Goods lines: each belongs to a goods sale and adds up to it.
    QCOMPARE(number(db,
                    "select count(*) from DealMxb m where abs(优惠价 * 数量 - 金额) > 0.001 or 数量 <= 0 "
                    "or not exists (select 1 from DealJlb d where d.交易ID = m.交易ID and "
                    "d.交易类型 = '商品结算' and d.导购员 = m.导购员) "
                    "or not exists (select 1 from Spb s where s.编码 = m.商品编码 and s.名称 = m.商品名称)"),
             0);
    QCOMPARE(
        number(db,
               "select count(*) from DealJlb d where 交易类型 = '商品结算' and coalesce(abs("
               "(select sum(金额) from DealMxb m where m.交易ID = d.交易ID) - 实收金额) + abs("
               "(select sum(售价 * 数量) from DealMxb m where m.交易ID = d.交易ID) - 应收金额), 1) > 0.001"),
        0);
    // Money in whole cents everywhere.
    QCOMPARE(
        number(db,
               "select (select count(*) from DealJlb where abs(实收金额 * 100 - round(实收金额 * 100)) + "
               "abs(扣卡金额 * 100 - round(扣卡金额 * 100)) + abs(应收金额 * 100 - round(应收金额 * 100)) "
               "> 1e-6) + (select count(*) from DealMxb where abs(优惠价 * 100 - round(优惠价 * 100)) > "
               "1e-6) + (select count(*) from BonusDhb where abs(金额 * 100 - round(金额 * 100)) > 1e-6)"),
        0);
    // Members do nothing before they join, and belong to a category that exists.
    QCOMPARE(
        number(db,
               "select count(*) from (select 会员卡号, 交易时间 as t from DealJlb union all "
               "select 会员卡号, 充值时间 from ChargeJlb union all select 会员卡号, 兑换时间 from BonusDhb) "
               "e join Member m on m.会员卡号 = e.会员卡号 where e.t <= m.登记日期"),
        0);
    QCOMPARE(number(db, "select count(*) from Member where 分类名称 not in (select 分类名称 from MemberFlb) "
                        "or 会员状态 not in ('Y', 'L')"),
             0);

    // A shop worth testing against: some of everything.
    QVERIFY(number(db, "select count(*) from Member where 会员状态 = 'L'") > 0);
    QCOMPARE(number(db, "select count(distinct 交易类型) from DealJlb"), 3);
    QVERIFY(number(db, "select count(*) from DealJlb where 会员卡号 = '无卡会员消费'") > 0);
    QVERIFY(number(db, "select count(*) from DealJlb where 扣卡金额 > 0 and 实收现金 > 0") > 0);
    QVERIFY(number(db, "select count(*) from BonusDhb") > 0);
    QVERIFY(number(db, "select count(*) from ChargeJlb where 次数 > 0") > 0);
    QVERIFY(number(db, "select count(distinct 分类名称) from Member") > 1);
}

void TestShopGen::seedDecidesTheShop() {
    const auto shop = [](quint32 seed) {
        // A fresh Fixture on each call, so the two shops made with seed 3 are built in separate
        // databases.
        test::Fixture f;
        gen::generateShop(f.db(), {100, 1000, 30}, seed, kLastDay);
        return digest(f.db());
    };
    const QByteArray first = shop(3);
    QCOMPARE(shop(3), first);
    // A different seed must change at least one value somewhere.
    QVERIFY(shop(4) != first);
}

QTEST_MAIN(TestShopGen)
#include "tst_shopgen.moc"
