#include "consumption/SaleRules.h"
#include "core/Numbers.h"

#include <QtTest>

using namespace consumption;

class TestSaleRules : public QObject {
    Q_OBJECT
private slots:
    void workedExamples_data();
    void workedExamples();
    void nothingDueIsAllZero();
    void pointsWithoutNoise();
    void paymentCoverageIgnoresNoise();
};

void TestSaleRules::workedExamples_data() {
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("cashTyped");    // empty: the computed cash
    QTest::addColumn<QStringList>("expected"); // charged, card, cash, discount, points, change
    QTest::newRow("discount, card then cash")
        << "100"
        << "0.75"
        << "50"
        << "10" << true << "" << QStringList{"75", "50", "25", "25", "7", "0"};
    QTest::newRow("card covers all") << "100"
                                     << "1"
                                     << "200"
                                     << "10" << true << "" << QStringList{"100", "100", "0", "0", "10", "0"};
    QTest::newRow("no member: all cash, no points")
        << "30"
        << "1"
        << "0"
        << "10" << false << "" << QStringList{"30", "0", "30", "0", "0", "0"};
    QTest::newRow("no points set") << "100"
                                   << "1"
                                   << "0"
                                   << "0" << true << "" << QStringList{"100", "0", "100", "0", "0", "0"};
    QTest::newRow("cash tendered gives change")
        << "75"
        << "1"
        << "0"
        << "10" << false << "100" << QStringList{"75", "0", "75", "0", "0", "25"};
    QTest::newRow("general format, no rounding to cents")
        << "33.3"
        << "0.88"
        << "0"
        << "1" << true << "" << QStringList{"29.304", "0", "29.304", "3.996", "29", "0"};
}

void TestSaleRules::workedExamples() {
    QFETCH(QString, due);
    QFETCH(QString, factor);
    QFETCH(QString, balance);
    QFETCH(QString, ratio);
    QFETCH(bool, member);
    QFETCH(QString, cashTyped);
    QFETCH(QStringList, expected);
    const QString charged = chargedFor(due, factor);
    const ChargeSplit split = splitCharge(charged, due, balance, ratio, member);
    const QString cash = cashTyped.isEmpty() ? split.cash : cashTyped;
    QCOMPARE((QStringList{charged, split.card, split.cash, split.discount, split.points,
                          changeFor(cash, split.card, charged)}),
             expected);
    QVERIFY(paymentCovers(cash, split.card, charged));
}

void TestSaleRules::nothingDueIsAllZero() {
    for (const QString& due : {QString(), QString("0"), QString("  ")})
        QCOMPARE(chargedFor(due, "0.75"), QString("0"));
    const ChargeSplit s = splitCharge("0", "0", "50", "10", true);
    QCOMPARE((QStringList{s.card, s.cash, s.points, s.discount}), (QStringList{"0", "0", "0", "0"}));
    // A charge typed above the amount due gives a negative discount amount.
    QCOMPARE(splitCharge("120", "100", "0", "10", true).discount, QString("-20"));
    QCOMPARE(splitCharge("30", "", "0", "10", true).discount, QString("-30"));
}

void TestSaleRules::pointsWithoutNoise() {
    const auto m = [](const char* text) { return core::toNumber(QString::fromLatin1(text)); };
    QCOMPARE(pointsFor(m("95"), m("10")), 9LL);
    QCOMPARE(pointsFor(m("0.3"), m("0.1")), 3LL); // 0.3 / 0.1 is 2.9999999999999996 in binary
    QCOMPARE(pointsFor(m("29.304"), m("0.488")), 60LL);
    QCOMPARE(pointsFor(m("-25"), m("10")), -2LL); // toward zero
    QCOMPARE(pointsFor(m("100"), m("0")), 0LL);
}

void TestSaleRules::paymentCoverageIgnoresNoise() {
    // 10.1 + 19.204 is 29.304000000000002 in binary: an exact payment all the same.
    QVERIFY(paymentCovers("10.1", "19.204", "29.304"));
    QCOMPARE(changeFor("10.1", "19.204", "29.304"), QString("0"));
    // Exact: a hundredth of a cent short is short, and its change shows as such.
    QVERIFY(!paymentCovers("29.30", "0", "29.304"));
    QVERIFY(!paymentCovers("29.3039", "0", "29.304"));
    QCOMPARE(changeFor("29.3039", "0", "29.304"), QString("-0.0001"));
    // The balance left from 100 after three sales of 33.3 covers a charge of 0.1 exactly.
    const ChargeSplit rest = splitCharge("0.1", "0.1", "0.1", "0", true);
    QCOMPARE((QStringList{rest.card, rest.cash}), (QStringList{"0.1", "0"}));
    QCOMPARE(changeFor("", "", ""), QString("0"));
}

QTEST_APPLESS_MAIN(TestSaleRules)
#include "tst_salerules.moc"
