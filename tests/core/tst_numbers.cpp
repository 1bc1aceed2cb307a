#include "core/Numbers.h"

#include <QtTest>

using namespace core;

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void conversion_data();
    void conversion();
    void general_data();
    void general();
    void moneyComparisonsIgnoreNoise();
    void stepsOfAHundredth();
    void quotedEntries_data();
    void quotedEntries();
};

void TestNumbers::conversion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "12" << true << 12.0;
    QTest::newRow("negative") << "-3.5" << true << -3.5;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "2." << true << 2.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("minus") << "-" << false << 0.0;
    QTest::newRow("point") << "." << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
    QTest::newRow("blanks around") << " 12 " << true << 12.0;
    QTest::newRow("plus zero") << "+0" << true << 0.0;
    QTest::newRow("trailing zeros keep their digits") << "0.1000000000000000000000" << true << 0.1;
    QTest::newRow("large but exact") << "100000000000000000000" << true << 1e20;
    QTest::newRow("15 digits") << "1234567890.12345" << true << 1234567890.12345;
    QTest::newRow("16 digits lose one") << "1234567890.123456" << false << 0.0;
    QTest::newRow("400 nines overflow") << QString(400, '9') << false << 0.0;
    QTest::newRow("400-digit fraction underflows") << "0." + QString(399, '0') + "1" << false << 0.0;
    QTest::newRow("exponent") << "1e5" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("full-width digits") << "１２" << false << 0.0;
    QTest::newRow("Arabic-Indic digits") << "٣" << false << 0.0;
    QTest::newRow("comma") << "1,5" << false << 0.0;
}

void TestNumbers::conversion() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    if (valid) {
        QCOMPARE(toNumber(text), value);
        return;
    }
    try {
        toNumber(text);
        QFAIL("no error");
    } catch (const ConversionError& e) {
        // Quoted as messages quote an entry: a pasted page is cut short.
        QVERIFY(QString::fromUtf8(e.what()).contains("'" + quotedEntry(text) + "'"));
    }
}

void TestNumbers::general_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("discount noise") << 0.88 * 33.3 << "29.304";
    QTest::newRow("sum") << 100 + 50.5 << "150.5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -12.25 << "-12.25";
    QTest::newRow("large") << 12345678.9 << "12345678.9";
    QTest::newRow("tenth sum") << 0.1 + 0.2 << "0.3";
}

void TestNumbers::general() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatGeneral(value), text);
}

void TestNumbers::moneyComparisonsIgnoreNoise() {
    const double charged = 10.1 + 19.204; // 29.304000000000002
    const double cash = 29.304;
    QVERIFY(charged != cash);
    QVERIFY(moneyEqual(charged, cash));
    QVERIFY(!moneyLess(cash, charged));
    QVERIFY(moneyLessOrEqual(charged, cash));
    QCOMPARE(formatMoney(12.5), QString("￥12.50"));
    QCOMPARE(formatMoney(-0.001), QString("￥0.00"));
}

void TestNumbers::stepsOfAHundredth() {
    QCOMPARE(core::stepHundredth("0.75", true), QString("0.76"));
    QCOMPARE(core::stepHundredth("1", true), QString("1"));
    QCOMPARE(core::stepHundredth("0", false), QString("0"));
    QCOMPARE(core::stepHundredth("0.1", false), QString("0.09"));
    QString f = "0";
    for (int i = 0; i < 120; ++i)
        f = core::stepHundredth(f, true);
    QCOMPARE(f, QString("1"));
}

void TestNumbers::quotedEntries_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("short stays") << "12abc"
                                 << "12abc";
    QTest::newRow("30 characters stay") << QString(30, '9') << QString(30, '9');
    QTest::newRow("a pasted page is cut") << QString(10000, '9') << QString(30, '9') + QChar(0x2026);
    QTest::newRow("NUL shown, not ending the text")
        << QString::fromUtf16(u"1\u00002", 3) << QString::fromUtf16(u"1\ufffd2");
    QTest::newRow("tab and line break shown") << "1\t2\n" << QString::fromUtf16(u"1\ufffd2\ufffd");
}

void TestNumbers::quotedEntries() {
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(quotedEntry(text), quoted);
    // The conversion error keeps every character of what it quotes.
    try {
        toNumber(text);
        QFAIL("no error");
    } catch (const ConversionError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QString("'%1' 不是有效的数值").arg(quoted));
    }
}

QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
