#include "consumption/SaleRules.h"
#include "core/Numbers.h"
#include "support/Fixture.h"

#include <QtTest>

using namespace consumption;
using test::operator""_m;

class TestSaleRules : public QObject {
    Q_OBJECT
private slots:
    void workedExamples_data();
    void workedExamples();
    void nothingDueIsAllZero();
    void pointsWithoutNoise();
    void paymentCoverageIgnoresNoise();
    void sumsShowAsTheAmountTheyEqual();
};

void TestSaleRules::workedExamples_data() {
    QTest::addColumn<core::Money>("due");
    QTest::addColumn<core::Money>("factor");
    QTest::addColumn<core::Money>("balance");
    QTest::addColumn<core::Money>("ratio");
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("cashTyped");    // empty: the computed cash
    QTest::addColumn<QStringList>("expected"); // charged, card, cash, discount, points, change as shown
    QTest::newRow("discount, card then cash")
        << "100"_m
        << "0.75"_m
        << "50"_m
        << "10"_m << true << "" << QStringList{"75", "50", "25", "25", "7", "0"};
    QTest::newRow("card covers all") << "100"_m
                                     << "1"_m
                                     << "200"_m
                                     << "10"_m << true << ""
                                     << QStringList{"100", "100", "0", "0", "10", "0"};
    QTest::newRow("no member: all cash, no points")
        << "30"_m
        << "1"_m
        << "0"_m
        << "10"_m << false << "" << QStringList{"30", "0", "30", "0", "0", "0"};
    QTest::newRow("no points set") << "100"_m
                                   << "1"_m
                                   << "0"_m
                                   << "0"_m << true << "" << QStringList{"100", "0", "100", "0", "0", "0"};
    QTest::newRow("cash tendered gives change")
        << "75"_m
        << "1"_m
        << "0"_m
        << "10"_m << false << "100" << QStringList{"75", "0", "75", "0", "0", "25"};
    QTest::newRow("general format, no rounding to cents")
        << "33.3"_m
        << "0.88"_m
        << "0"_m
        << "1"_m << true << "" << QStringList{"29.304", "0", "29.304", "3.996", "29", "0"};
}

void TestSaleRules::workedExamples() {
    QFETCH(core::Money, due);
    QFETCH(core::Money, factor);
    QFETCH(core::Money, balance);
    QFETCH(core::Money, ratio);
    QFETCH(bool, member);
    QFETCH(QString, cashTyped);
    QFETCH(QStringList, expected);
    const core::Money charged = chargedFor(due, factor);
    const ChargeSplit split = splitCharge(charged, due, balance, ratio, member);
    const core::Money cash = cashTyped.isEmpty() ? split.cash : typedAmount(cashTyped);
    QCOMPARE((QStringList{charged.toGeneral(), split.card.toGeneral(), split.cash.toGeneral(),
                          split.discount.toGeneral(), QString::number(split.points),
                          changeFor(cash, split.card, charged).toGeneral()}),
             expected);
    QVERIFY(paymentCovers(cash, split.card, charged));
}

void TestSaleRules::nothingDueIsAllZero() {
    // An empty or blank entry counts as 0.
    for (const QString& due : {QString(), QString("0"), QString("  ")})
        QCOMPARE(chargedFor(typedAmount(due), "0.75"_m), core::Money());
    QVERIFY_THROWS_EXCEPTION(core::ConversionError, typedAmount("7.5."));
    const ChargeSplit s = splitCharge("0"_m, "0"_m, "50"_m, "10"_m, true);
    QCOMPARE((QList<core::Money>{s.card, s.cash, s.discount}), (QList<core::Money>{{}, {}, {}}));
    QCOMPARE(s.points, 0LL);
    // Nothing charged asks for no cash, even against a balance below zero.
    const ChargeSplit owing = splitCharge("0"_m, "100"_m, "-5"_m, "10"_m, true);
    QCOMPARE((QList<core::Money>{owing.card, owing.cash, owing.discount}),
             (QList<core::Money>{{}, {}, "100"_m}));
    // A charge typed above the amount due gives a negative discount amount; no amount due counts
    // as 0.
    QCOMPARE(splitCharge("120"_m, "100"_m, "0"_m, "10"_m, true).discount, "-20"_m);
    QCOMPARE(splitCharge("30"_m, typedAmount(""), "0"_m, "10"_m, true).discount, "-30"_m);
}

void TestSaleRules::pointsWithoutNoise() {
    QCOMPARE(pointsFor("95"_m, "10"_m), 9LL);
    QCOMPARE(pointsFor("0.3"_m, "0.1"_m), 3LL); // 0.3 / 0.1 is 2.9999999999999996 in binary
    QCOMPARE(pointsFor("29.304"_m, "0.488"_m), 60LL);
    QCOMPARE(pointsFor("-25"_m, "10"_m), -2LL); // toward zero
    QCOMPARE(pointsFor("100"_m, "0"_m), 0LL);
}

void TestSaleRules::paymentCoverageIgnoresNoise() {
    // 10.1 + 19.204 is 29.304000000000002 in binary: an exact payment all the same.
    QVERIFY(paymentCovers("10.1"_m, "19.204"_m, "29.304"_m));
    QCOMPARE(changeFor("10.1"_m, "19.204"_m, "29.304"_m), core::Money());
    // Exact: a hundredth of a cent short is short, and its change shows as such.
    QVERIFY(!paymentCovers("29.30"_m, "0"_m, "29.304"_m));
    QVERIFY(!paymentCovers("29.3039"_m, "0"_m, "29.304"_m));
    QCOMPARE(changeFor("29.3039"_m, "0"_m, "29.304"_m).toGeneral(), QString("-0.0001"));
    // The balance left from 100 after three sales of 33.3 covers a charge of 0.1 exactly.
    const ChargeSplit rest = splitCharge("0.1"_m, "0.1"_m, "0.1"_m, "0"_m, true);
    QCOMPARE((QStringList{rest.card.toGeneral(), rest.cash.toGeneral()}), (QStringList{"0.1", "0"}));
    QCOMPARE(changeFor(typedAmount(""), typedAmount(""), typedAmount("")).toGeneral(), QString("0"));
}

void TestSaleRules::sumsShowAsTheAmountTheyEqual() {
    // The card paying a charge typed "5.50", or a cart's 20.00, shows it the same way.
    QCOMPARE(shownAs("5.5"_m, "5.5"_m, "5.50"), QString("5.50"));
    QCOMPARE(shownAs("20"_m, "20"_m, "20.00"), QString("20.00"));
    // Anything else, and a blank entry, in the general format.
    QCOMPARE(shownAs("20"_m, "24.25"_m, "24.25"), QString("20"));
    QCOMPARE(shownAs("0"_m, "0"_m, ""), QString("0"));
}

QTEST_APPLESS_MAIN(TestSaleRules)
#include "tst_salerules.moc"
