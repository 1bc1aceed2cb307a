/*
 * Tests the exact decimal Money type and its helpers: toNumber parses typed text into
 * ten-thousandths, and the results are shown in general, two-decimal and currency forms. The tests
 * also cover arithmetic that refuses to overflow, reading REAL values from older files, stepping
 * by a hundredth, and quoting a bad entry in error messages. Each refusal is checked through
 * ConversionError, whose message must contain the entry as quotedEntry shapes it, so parsing and
 * quoting are tested together.
 */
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
    void moneyRules_data();
    void moneyRules();
    void storedValues();
    void pointsAndLimits();
    void stepsOfAHundredth();
    void quotedEntries_data();
    void quotedEntries();
};

// Typed texts and the exact decimals they stand for, in ten-thousandths; -1 marks a refusal.
void TestNumbers::conversion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");
    // -1 units would be -0.0001, which no row expects to parse, so it can mark a refusal.
    const qint64 refused = -1;
    // 12 times 10000 gives 120000 units.
    QTest::newRow("integer") << "12" << qint64(120000);
    QTest::newRow("negative") << "-3.5" << qint64(-35000);
    QTest::newRow("leading point") << ".5" << qint64(5000);
    QTest::newRow("trailing point") << "2." << qint64(20000);
    QTest::newRow("four places") << "29.304" << qint64(293040);
    QTest::newRow("a tenth") << "0.1" << qint64(1000);
    QTest::newRow("empty") << "" << refused;
    QTest::newRow("minus") << "-" << refused;
    QTest::newRow("point") << "." << refused;
    QTest::newRow("two points") << "1.2.3" << refused;
    QTest::newRow("letters") << "12a" << refused;
    QTest::newRow("blanks around") << " 12 " << qint64(120000);
    QTest::newRow("plus zero") << "+0" << qint64(0);
    QTest::newRow("minus zero") << "-0" << qint64(0);
    // Zeros past the fourth place are accepted since no digit is lost; "1.00005" below is refused
    // because its fifth place is not zero.
    QTest::newRow("trailing zeros keep their digits") << "0.1000000000000000000000" << qint64(1000);
    QTest::newRow("leading zeros") << "000000000000000012.5" << qint64(125000);
    // The largest value is fifteen nines of units; one unit more is refused, as pointsAndLimits
    // also checks.
    QTest::newRow("largest") << "99999999999.9999" << qint64(999999999999999);
    QTest::newRow("beyond the largest") << "100000000000" << refused;
    QTest::newRow("fifth place would be lost") << "1.00005" << refused;
    // Refused for its fifth place, even though it has no more digits than the largest value.
    QTest::newRow("15 digits with a fifth place") << "1234567890.12345" << refused;
    QTest::newRow("400 nines") << QString(400, '9') << refused;
    QTest::newRow("400-digit fraction") << "0." + QString(399, '0') + "1" << refused;
    QTest::newRow("exponent") << "1e5" << refused;
    QTest::newRow("infinity") << "inf" << refused;
    QTest::newRow("not a number") << "nan" << refused;
    QTest::newRow("hex") << "0x10" << refused;
    // Only ASCII digits count, so full-width and Arabic-Indic digits are refused.
    QTest::newRow("full-width digits") << "１２" << refused;
    QTest::newRow("Arabic-Indic digits") << "٣" << refused;
    QTest::newRow("comma") << "1,5" << refused;
}

void TestNumbers::conversion() {
    QFETCH(QString, text);
    QFETCH(qint64, units);
    if (units != -1) {
        // The cast makes both sides qint64, since QCOMPARE needs the same type on each side.
        QCOMPARE(qint64(toNumber(text).units()), units);
        return;
    }
    try {
        toNumber(text);
        // Reached only when toNumber accepted a text that the row marks as refused.
        QFAIL("no error");
    } catch (const ConversionError& e) {
        // Quoted as messages quote an entry: a pasted page is cut short.
        const QString message = QString::fromUtf8(e.what());
        // The entry appears in single quotes, cut and cleaned the way quotedEntry does it.
        QVERIFY2(message.contains("'" + quotedEntry(text) + "'"), qPrintable(message));
    }
}

void TestNumbers::general_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << "0"
                          << "0";
    QTest::newRow("negative") << "-12.25"
                              << "-12.25";
    QTest::newRow("large") << "12345678.9"
                           << "12345678.9";
    QTest::newRow("four places") << "0.0001"
                                 << "0.0001";
    // The general form drops trailing zeros: 150.5000 shows as "150.5".
    QTest::newRow("trailing zeros go") << "150.5000"
                                       << "150.5";
    QTest::newRow("near a billion") << "999999999.99"
                                    << "999999999.99";
}

void TestNumbers::general() {
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(formatGeneral(toNumber(value)), text);
}

// The sums and products of the counter: exact to four places, and shown to the cent as screens
// and receipts show it.
void TestNumbers::moneyRules_data() {
    // addColumn<Money> needs Money to be a registered Qt metatype.
    QTest::addColumn<Money>("value");
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("cents");
    const auto m = [](const char* t) { return toNumber(QString::fromLatin1(t)); };
    // 100 minus three times 33.3 leaves exactly 0.1, since whole units are subtracted.
    const Money afterThreeSales = m("100") - m("33.3") - m("33.3") - m("33.3");
    // 33.3 × 0.88 = 29.304 keeps all its places, and the cents form rounds it to 29.30.
    QTest::newRow("discount product keeps its places") << m("33.3").times(m("0.88")) << "29.304"
                                                       << "29.30";
    // Half a cent rounds away from zero on both signs: 3.325 gives 3.33 and -3.325 gives -3.33.
    QTest::newRow("half a cent rounds away from zero") << m("3.325") << "3.325"
                                                       << "3.33";
    QTest::newRow("a negative half cent too") << m("-3.325") << "-3.325"
                                              << "-3.33";
    QTest::newRow("a tenth and two tenths") << m("0.1") + m("0.2") << "0.3"
                                            << "0.30";
    QTest::newRow("a card paying 3 × 33.3 from 100") << afterThreeSales << "0.1"
                                                     << "0.10";
    QTest::newRow("paying the rest leaves exactly 0") << afterThreeSales - m("0.1") << "0"
                                                      << "0.00";
    QTest::newRow("a balance near a billion keeps its cents")
        << m("999999999.99") + m("0.01") - m("0.03") << "999999999.97"
        << "999999999.97";
    QTest::newRow("a refund") << m("50") + m("-80.35") << "-30.35"
                              << "-30.35";
    // 0.0005 × 0.1 = 0.00005 needs a fifth place, so the product rounds half away from zero to
    // 0.0001; the negative case gives -0.0001, and both show as 0.00 in cents, with no minus sign.
    QTest::newRow("a product rounds half away from zero") << m("0.0005").times(m("0.1")) << "0.0001"
                                                          << "0.00";
    QTest::newRow("a negative product likewise") << m("-0.0005").times(m("0.1")) << "-0.0001"
                                                 << "0.00";
    // 3.50 × 0.95 = 3.325, which roundedToCents turns into 3.33 before it is shown.
    QTest::newRow("a cart price 3.50 × 0.95") << m("3.50").times(m("0.95")).roundedToCents() << "3.33"
                                              << "3.33";
}

void TestNumbers::moneyRules() {
    QFETCH(Money, value);
    QFETCH(QString, general);
    QFETCH(QString, cents);
    QCOMPARE(formatGeneral(value), general);
    QCOMPARE(formatTwoDecimals(value), cents);
}

// fromStored reads a double as the nearest ten-thousandth: 8661.799999999997 becomes 8661.80, and
// a tiny negative becomes 0 with no sign.
void TestNumbers::storedValues() {
    // What a REAL column of an older file holds reads as the amount meant.
    QCOMPARE(formatGeneral(Money::fromStored(0.100000000000009)), QString("0.1"));
    QCOMPARE(formatGeneral(Money::fromStored(-4.7184478546569e-16)), QString("0"));
    QCOMPARE(formatTwoDecimals(Money::fromStored(8661.799999999997)), QString("8661.80"));
    QCOMPARE(formatGeneral(Money::fromStored(29.304000000000002)), QString("29.304"));
    // An integer variant reads as that amount, and a null variant reads as 0.
    QCOMPARE(formatGeneral(Money::fromStored(QVariant(qlonglong(42)))), QString("42"));
    QCOMPARE(formatGeneral(Money::fromStored(QVariant())), QString("0"));
    // Every amount goes to a REAL and back unchanged.
    for (const char* t : {"0.1", "29.304", "99999999999.9999", "-0.0001", "12345678.91"}) {
        const Money m = toNumber(t);
        QCOMPARE(Money::fromStored(m.toDouble()), m);
    }
    // A double beyond the range and a variant that is not a number both throw instead of giving a
    // value.
    QVERIFY_THROWS_EXCEPTION(ConversionError, Money::fromStored(1e20));
    QVERIFY_THROWS_EXCEPTION(ConversionError, Money::fromStored(QVariant("abc")));
}

void TestNumbers::pointsAndLimits() {
    const auto m = [](const char* t) { return toNumber(QString::fromLatin1(t)); };
    // wholeTimes counts whole fits and cuts toward zero: 95/10 gives 9 and -95/10 gives -9.
    // 0.3/0.1 gives exactly 3, and a zero divisor gives 0.
    QCOMPARE(m("95").wholeTimes(m("10")), 9);
    QCOMPARE(m("0.3").wholeTimes(m("0.1")), 3);
    QCOMPARE(m("-95").wholeTimes(m("10")), -9);
    QCOMPARE(m("95").wholeTimes(Money()), 0);
    // Sums past the range are refused, not wrapped round.
    const Money largest = m("99999999999.9999");
    QVERIFY_THROWS_EXCEPTION(ConversionError, largest + m("0.0001"));
    QVERIFY_THROWS_EXCEPTION(ConversionError, largest.times(m("2")));
    // times(1) must return the largest value unchanged, so the limit applies to the result, not to
    // the size of the operands.
    QCOMPARE(largest.times(m("1")), largest);
    // Comparisons are exact: a hundredth of a cent counts.
    QVERIFY(m("29.304") < m("29.3041"));
    QVERIFY(m("0.1") + m("0.2") == m("0.3"));
    QCOMPARE(formatMoney(m("12.5")), QString("￥12.50"));
    // formatMoney prefixes ￥ and shows cents, so -0.001 rounds to "￥0.00" without a minus sign.
    QCOMPARE(formatMoney(m("-0.001")), QString("￥0.00"));
}

void TestNumbers::stepsOfAHundredth() {
    // Steps keep to the range 0 to 1: 0.75 goes up to 0.76, 1 stays at 1, 0 stays at 0, and 0.1
    // goes down to 0.09.
    QCOMPARE(core::stepHundredth("0.75", true), QString("0.76"));
    QCOMPARE(core::stepHundredth("1", true), QString("1"));
    QCOMPARE(core::stepHundredth("0", false), QString("0"));
    QCOMPARE(core::stepHundredth("0.1", false), QString("0.09"));
    QString f = "0";
    // 120 steps up from 0 reach 1 after 100 and then stay there.
    for (int i = 0; i < 120; ++i)
        f = core::stepHundredth(f, true);
    QCOMPARE(f, QString("1"));
}

// quotedEntry keeps up to 30 characters and cuts a longer entry to 30 plus an ellipsis; NUL, tab
// and line break each become U+FFFD.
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

// Every row here also fails toNumber, and its message must begin with the quoted entry followed by
// the fixed message text.
void TestNumbers::quotedEntries() {
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(quotedEntry(text), quoted);
    // The conversion error keeps every character of what it quotes.
    try {
        toNumber(text);
        QFAIL("no error");
    } catch (const ConversionError& e) {
        // A long row of digits is refused as out of range, and says so after the quote.
        QVERIFY(QString::fromUtf8(e.what()).startsWith(QString("'%1' 不是有效的数值").arg(quoted)));
    }
}

QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
