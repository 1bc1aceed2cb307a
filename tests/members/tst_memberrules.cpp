/*
 * Table-driven checks of the member rules: how a stored status code is shown, how a birthday's
 * month and day are validated and joined for storage, which discount rate texts are accepted,
 * refused or thrown on, and how a category's discount is labelled. Each rule function is called
 * directly, with no database or dialog.
 */
#include "core/Numbers.h"
#include "members/MemberRules.h"

#include <QtTest>

using namespace members;

class TestMemberRules : public QObject {
    Q_OBJECT
private slots:
    void status_data();
    void status();
    void birthday_data();
    void birthday();
    void rate_data();
    void rate();
    void rateThatIsNoNumberIsAnError_data();
    void rateThatIsNoNumberIsAnError();
    void discountLabel();
};

void TestMemberRules::status_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("valid") << "Y"
                           << "有效";
    QTest::newRow("lost") << "L"
                          << "已挂失,被锁定";
    // Empty and unknown codes alike show as an empty string.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("unknown") << "X"
                             << "";
}

void TestMemberRules::status() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(statusText(stored), shown);
}

void TestMemberRules::birthday_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("stored");
    // Month and day are stored joined, so "03" and "15" give "0315". Both empty store an empty
    // string, and one without the other is a problem named after the missing half.
    QTest::newRow("both") << "03"
                          << "15" << int(BirthdayProblem::None) << "0315";
    QTest::newRow("neither") << ""
                             << "" << int(BirthdayProblem::None) << "";
    QTest::newRow("month only") << "03"
                                << "" << int(BirthdayProblem::DayMissing) << "";
    QTest::newRow("day only") << ""
                              << "15" << int(BirthdayProblem::MonthMissing) << "";
}

void TestMemberRules::birthday() {
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(int, problem);
    QFETCH(QString, stored);
    QCOMPARE(int(birthdayProblem(month, day)), problem);
    // The stored text is compared only for rows without a problem.
    if (problem == int(BirthdayProblem::None))
        QCOMPARE(birthdayText(month, day), stored);
}

void TestMemberRules::rate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Accepted rates lie above 0 and at most 1: 0.01 and 1 pass and 1.5 fails. Zero is refused
    // however it is spelled, with a sign, a leading blank, a trailing point or extra zeros.
    // Negative and empty texts return false rather than throw.
    QTest::newRow("0.75") << "0.75" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0.01") << "0.01" << true;
    QTest::newRow("0 is free: refused") << "0" << false;
    QTest::newRow("0.00 is free: refused") << "0.00" << false;
    QTest::newRow("00 is free: refused") << "00" << false;
    QTest::newRow("0. is free: refused") << "0." << false;
    QTest::newRow("+0 is free: refused") << "+0" << false;
    QTest::newRow("blank then 0 is free: refused") << " 0" << false;
    QTest::newRow("-0 (pasted) is free: refused") << "-0" << false;
    QTest::newRow("1.5") << "1.5" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("negative (pasted)") << "-0.5" << false;
}

void TestMemberRules::rate() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(isValidRate(text), valid);
}

void TestMemberRules::rateThatIsNoNumberIsAnError_data() {
    QTest::addColumn<QString>("text");
    // Texts that are no number at all make isValidRate throw core::ConversionError instead of
    // returning false.
    QTest::newRow("lone point") << ".";
    QTest::newRow("two points") << "0.7.5";
    // Past four decimal places a rate is no amount the program can hold: refused as typed, not
    // rounded to 1.
    QTest::newRow("1.0000001") << "1.0000001";
}

void TestMemberRules::rateThatIsNoNumberIsAnError() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(core::ConversionError, isValidRate(text));
}

void TestMemberRules::discountLabel() {
    // The label is the rate as given followed by " 折", so a rate of 1 prints as "1".
    QCOMPARE(discountText("VIP", core::toNumber("0.75")), QString("0.75 折"));
    QCOMPARE(discountText("VIP", core::toNumber("1")), QString("1 折"));
    // The default category never shows a discount, whatever its stored rate.
    QCOMPARE(discountText("普通会员", core::toNumber("0.5")), QString("不打折"));
}

QTEST_MAIN(TestMemberRules)
#include "tst_memberrules.moc"
