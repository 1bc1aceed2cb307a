/*
 * Drives the points-conversion page of a logged-in main window and checks what it writes to the
 * database. PointsPage sets up a fixture, a fixed clock, a conversion rate and three members, then
 * logs in and opens the page. Each test finds a member through the search box, answers the
 * confirmation in advance through the fixture's message recorder, presses the convert button, and
 * then reads Member and BonusDhb directly. The tests cover a successful conversion, searches that
 * find no one or several members, refusals, and failures caused by concurrent changes or refused
 * writes.
 */
#include "core/Numbers.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "storedvalue/AccountStore.h"
#include "storedvalue/Install.h"
#include "support/Fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace test;

namespace {

// The clock is frozen at this moment, so the conversion record's 兑换时间 can be compared as the exact
// text "2024-03-05 14:07:09".
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

// The points page of a logged-in main window, with members written straight into the database.
struct PointsPage {
    // Members are destroyed in reverse order: main goes first and the fixture goes last, so the
    // window never outlives the database it uses.
    Fixture f;
    FixedClock clock{kNow};
    std::unique_ptr<shell::TFrm_Main> main;

    // The order matters: install comes first, then the rate and members are written, and only then
    // does login open the page. The test of the ratio label expects the page to show the rate
    // written here.
    explicit PointsPage(double rate = 0.01) {
        storedvalue::install();
        core::Query(f.db(), "update Sys_Info set 兑换金额=:r").bind(":r", rate).exec();
        // Three point cases are stored: 250 points to convert, 0 points to be refused, and -30
        // points to show a negative credit.
        addMember("0012", "张三", "zs", 100, 250);
        addMember("0013", "李四", "ls", 5, 0);
        addMember("0014", "王五", "ww", 10, -30);
        main = f.loginAs("系统管理员", "888");
        main->switchToPage(shell::Page::Points, 4);
    }
    // Clears any member picker a test installed, so it cannot reach the next test's page.
    ~PointsPage() { shell::Subsystems::clear(); }

    void addMember(const QString& card, const QString& name, const QString& py, double balance,
                   double points) {
        test::addMember(
            f.db(), {{"会员卡号", card}, {"姓名", name}, {"拼音", py}, {"余额", balance}, {"积分", points}});
    }
    QLineEdit* field(const char* name) { return child<QLineEdit>(main.get(), name); }
    // The combo index selects the search kind, as used in the data rows: 0 is card, 1 is initials
    // and 2 is name. Return then starts the search.
    void find(int by, const QString& text) {
        child<QComboBox>(main.get(), "JFDH_CbList")->setCurrentIndex(by);
        field("HYIdedt2")->setText(text);
        QTest::keyClick(field("HYIdedt2"), Qt::Key_Return);
    }
    void convert() { child<QPushButton>(main.get(), "BtnBounsToMoney")->click(); }
    core::RecordSet member(const QString& card) {
        return core::Query(f.db(), "select * from Member where 会员卡号=:k").bind(":k", card).open();
    }
    core::RecordSet records() { return core::Query(f.db(), "select * from BonusDhb").open(); }
};

} // namespace

class TestPoints : public QObject {
    Q_OBJECT
private slots:
    void convertsWholePoints_data();
    void convertsWholePoints();
    void findKeepsShownMemberWhenNotFound();
    void severalMatchesArePickedFrom();
    void zeroPointsAndNoAreRefused();
    void convertingTwiceCannotPayTwice();
    void failedRecordLeavesMemberUnchanged();
    void memberDeletedMeanwhile();
};

void TestPoints::convertsWholePoints_data() {
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("findBy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("money");
    // Traced: 250 points × 0.01 = 2.5 yuan offered, and the balance goes from 100 to 102.5. The
    // record still stores all 250 points and the member's points drop to 0.
    QTest::newRow("250 points at 0.01, by card") << 0.01 << 0 << "0012"
                                                 << "0012"
                                                 << "2.5" << 102.5 << 250.0 << 2.5;
    QTest::newRow("by initials") << 0.01 << 1 << "ZS"
                                 << "0012"
                                 << "2.5" << 102.5 << 250.0 << 2.5;
    // A rate of 0 still converts and clears the points, but it offers and credits 0, so the
    // balance stays 100.
    QTest::newRow("by name, rate 0 credits nothing") << 0.0 << 2 << "张三"
                                                     << "0012"
                                                     << "0" << 100.0 << 250.0 << 0.0;
    // -30 × 0.01 = -0.3, so the balance goes from 10 to 9.7. Negative points are converted rather
    // than refused.
    QTest::newRow("negative points give a negative credit") << 0.01 << 0 << "0014"
                                                            << "0014"
                                                            << "-0.3" << 9.7 << -30.0 << -0.3;
}

void TestPoints::convertsWholePoints() {
    QFETCH(double, rate);
    QFETCH(int, findBy);
    QFETCH(QString, text);
    QFETCH(QString, card);
    QFETCH(QString, offered);
    QFETCH(double, balance);
    QFETCH(double, points);
    QFETCH(double, money);
    PointsPage p(rate);
    // The label shows the stored rate formatted by core::formatGeneral followed by 元, for example
    // 0.01元.
    QCOMPARE(child<QLabel>(p.main.get(), "lbBouns_Ratio")->text(),
             core::formatGeneral(core::Money::fromStored(rate)) + "元");
    p.find(findBy, text);
    QCOMPARE(p.field("HyID2")->text(), card);
    // A successful search empties the search box.
    QVERIFY(p.field("HYIdedt2")->text().isEmpty());
    // The answer is queued before the click because the confirmation box is answered from the
    // recorder rather than by a person.
    p.f.messages().answer(ui::Answer::Yes);
    p.convert();
    // The expected order is the question with the offered amount, then the success notice. The
    // first message's caption is 提示.
    QCOMPARE(
        p.f.messages().texts(),
        (QStringList{"确定要将积分兑换成卡内余额吗？\r\r可兑换金额：" + offered + "元", "积分兑换成功 ！"}));
    QCOMPARE(p.f.messages().shown().first().caption, QString("提示"));
    const core::RecordSet m = p.member(card);
    // The balance is compared within a tolerance because sums such as 10 - 0.3 are not exact in
    // double.
    QVERIFY(qAbs(m.value(0, "余额").toDouble() - balance) < 1e-9);
    QCOMPARE(m.value(0, "积分").toDouble(), 0.0);
    const core::RecordSet r = p.records();
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text(0, "会员卡号"), card);
    QCOMPARE(r.value(0, "积分").toDouble(), points);
    QVERIFY(qAbs(r.value(0, "金额").toDouble() - money) < 1e-9);
    QCOMPARE(r.text(0, "操作员"), QString("系统管理员"));
    QCOMPARE(r.text(0, "兑换时间"), QString("2024-03-05 14:07:09"));
    // The page is reset for the next member.
    QVERIFY(p.field("HyID2")->text().isEmpty());
    QVERIFY(!child<QPushButton>(p.main.get(), "BtnBounsToMoney")->isEnabled());
}

void TestPoints::findKeepsShownMemberWhenNotFound() {
    PointsPage p;
    // Convert stays disabled until a member has been loaded.
    QVERIFY(!child<QPushButton>(p.main.get(), "BtnBounsToMoney")->isEnabled());
    p.find(0, "0012");
    QCOMPARE(p.field("HyName2")->text(), QString("张三"));
    QCOMPARE(p.field("DqBouns")->text(), QString("250"));
    QCOMPARE(p.field("KnJe")->text(), QString("100"));
    // A failed search reports the text it searched for and clears the box, but the member shown
    // before (0012) stays loaded and convertible.
    p.find(1, "nobody");
    QCOMPARE(p.f.messages().texts(), QStringList{"姓名拼音【nobody】不存在，请重新输入 ！"});
    QVERIFY(p.field("HYIdedt2")->text().isEmpty());
    QCOMPARE(p.field("HyID2")->text(), QString("0012"));
    QVERIFY(child<QPushButton>(p.main.get(), "BtnBounsToMoney")->isEnabled());
    // An empty search does nothing.
    p.find(0, "");
    // Only the earlier not-found message has been recorded, so an empty search shows nothing.
    QCOMPARE(p.f.messages().shown().size(), 1);
}

// Initials two members share: the points go to the one the operator picks, not to the first.
void TestPoints::severalMatchesArePickedFrom() {
    PointsPage p;
    // This member is added after the page opened, which works because searches read the database
    // directly. 0012 and 0015 now share the initials zs.
    p.addMember("0015", "张珊", "zs", 0, 40);
    int offered = 0;
    // The picker receives the matching members' ids and returns a card number; the returned 0015
    // is what the page loads.
    shell::Subsystems::setMemberPicker([&](core::Session&, QWidget*, const QVector<qlonglong>& among) {
        offered = among.size();
        return QString("0015");
    });
    p.find(1, "zs");
    QCOMPARE(offered, 2);
    QCOMPARE(p.field("HyID2")->text(), QString("0015"));
    QCOMPARE(p.field("DqBouns")->text(), QString("40"));
}

void TestPoints::zeroPointsAndNoAreRefused() {
    PointsPage p;
    // 0013 holds 0 points, so convert refuses at once with no question, and nothing is asked or
    // written.
    p.find(0, "0013");
    p.convert();
    QCOMPARE(p.f.messages().texts(), QStringList{"当前会员积分为0，不能进行积分兑换 ！"});
    p.find(0, "0012");
    p.f.messages().clear();
    // Answering No leaves only the question recorded; the points stay at 250 and no BonusDhb row
    // is added.
    p.f.messages().answer(ui::Answer::No);
    p.convert();
    QCOMPARE(p.f.messages().shown().size(), 1);
    QCOMPARE(p.member("0012").value(0, "积分").toDouble(), 250.0);
    QCOMPARE(p.records().rowCount(), 0);
}

void TestPoints::convertingTwiceCannotPayTwice() {
    PointsPage p;
    p.find(0, "0012");
    // Converted meanwhile (another path to the same card): the page's stale 250 points pay nothing.
    QCOMPARE(storedvalue::convertPoints(p.f.db(), "0012", "0.01"_m, "系统管理员"),
             storedvalue::ConversionResult::Converted);
    p.f.messages().answer(ui::Answer::Yes);
    // The direct conversion has already set the points to 0 and added one record. The page
    // therefore has to read the member's current points rather than the 250 it showed, so it
    // refuses, and the balance stays credited only once at 102.5.
    p.convert();
    QCOMPARE(p.f.messages().lastText(), QString("当前会员积分为0，不能进行积分兑换 ！"));
    QVERIFY(qAbs(p.member("0012").value(0, "余额").toDouble() - 102.5) < 1e-9);
    QCOMPARE(p.records().rowCount(), 1);
}

void TestPoints::failedRecordLeavesMemberUnchanged() {
    PointsPage p;
    // Inserts into BonusDhb fail with the given message. The test then requires that the member's
    // balance and points are also unchanged, so the update and the record must not land
    // separately.
    refuseWrites(p.f.db(), "refuse", "insert", "BonusDhb", "BonusDhb refused");
    p.find(0, "0012");
    p.f.messages().answer(ui::Answer::Yes);
    p.convert();
    QCOMPARE(p.f.messages().lastText(), QString("BonusDhb refused"));
    QCOMPARE(p.f.messages().shown().last().icon, ui::Icon::Error);
    const core::RecordSet m = p.member("0012");
    QCOMPARE(m.value(0, "余额").toDouble(), 100.0);
    QCOMPARE(m.value(0, "积分").toDouble(), 250.0);
    QCOMPARE(p.records().rowCount(), 0);
}

// Deleted at another till after it was found: the conversion says so in the general error box and
// writes nothing.
void TestPoints::memberDeletedMeanwhile() {
    PointsPage p;
    p.find(0, "0012");
    // The row disappears after the page loaded it, so the convert step must notice that the card
    // is gone.
    core::Query(p.f.db(), "delete from Member where 会员卡号='0012'").exec();
    p.f.messages().answer(ui::Answer::Yes);
    p.convert();
    QCOMPARE(p.f.messages().lastText(), QString("会员卡号【0012】已不存在。"));
    // This refusal uses the general error box with the application title, not the 提示 caption of
    // the normal messages.
    QCOMPARE(p.f.messages().shown().last().caption, ui::appTitle());
    QCOMPARE(p.f.messages().shown().last().icon, ui::Icon::Error);
    QCOMPARE(p.records().rowCount(), 0);
}

QTEST_MAIN(TestPoints)
#include "tst_points.moc"
