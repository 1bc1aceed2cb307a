/*
 * Drives the recharge page of a logged-in main window: searching for a member, the live preview
 * labels, and the recharge button with its confirmation and optional receipt. RechargePage
 * installs the stored-value and consumption parts, sends receipts to PDF files, adds three
 * members, logs in and opens the page. Tests type into fields the way an operator does, queue the
 * answer to the confirmation, click, then check the recorded messages, the Member and ChargeJlb
 * rows, and the PDFs in the receipt folder. Failure tests check that nothing is written or printed
 * when a value is invalid, the operator declines, the record insert is refused, or the member
 * vanished.
 */
#include "consumption/Install.h"
#include "consumption/Receipts.h"
#include "core/Settings.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "storedvalue/Install.h"
#include "support/Fixture.h"
#include "support/Receipts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace test;

namespace {

// The frozen time is what the ChargeJlb row's 充值时间 is compared against.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

// The recharge page of a logged-in main window; receipts go to PDF files.
struct RechargePage {
    Fixture f;
    FixedClock clock{kNow};
    std::unique_ptr<shell::TFrm_Main> main;

    // 0012 and 0013 share both the name and the initials, so a search by either finds two members.
    // 0014 has state L, and one data row shows it can still be recharged.
    RechargePage() {
        storedvalue::install();
        consumption::install();
        deliverReceipts(f);
        addMember("0012", "张三", "zs", 100, 5, 30, "Y");
        addMember("0013", "张三", "zs", 1, 1, 1, "Y");
        addMember("0014", "李四", "ls", 10, 0, 0, "L");
        main = f.loginAs("系统管理员", "888");
        main->switchToPage(shell::Page::Recharge, 3);
    }
    // Removes the member picker installed by a test, so later pages do not use it.
    ~RechargePage() { shell::Subsystems::clear(); }

    void addMember(const QString& card, const QString& name, const QString& py, double balance, double uses,
                   double points, const QString& state) {
        test::addMember(f.db(), {{"会员卡号", card},
                                 {"姓名", name},
                                 {"拼音", py},
                                 {"余额", balance},
                                 {"次数", uses},
                                 {"积分", points},
                                 {"会员状态", state}});
    }
    QLineEdit* field(const char* name) { return child<QLineEdit>(main.get(), name); }
    QString label(const char* name) { return child<QLabel>(main.get(), name)->text(); }
    void find(int by, const QString& text) {
        child<QComboBox>(main.get(), "Hycz_cbList")->setCurrentIndex(by);
        field("HyIDedt")->setText(text);
        QTest::keyClick(field("HyIDedt"), Qt::Key_Return);
    }
    // Selects the entry's text, deletes it and types, as the operator does.
    void retype(const char* name, const QString& text) {
        field(name)->selectAll();
        QTest::keyClick(field(name), Qt::Key_Backspace);
        QTest::keyClicks(field(name), text);
    }
    core::RecordSet member(const QString& card) {
        return core::Query(f.db(), "select * from Member where 会员卡号=:k").bind(":k", card).open();
    }
    core::RecordSet records() { return core::Query(f.db(), "select * from ChargeJlb").open(); }
};

} // namespace

class TestRecharge : public QObject {
    Q_OBJECT
private slots:
    void findAndPreview();
    void recharges_data();
    void recharges();
    void refusedBeforeAnythingIsWritten();
    void failedRecordLeavesMemberUnchanged();
    void memberDeletedMeanwhile();
};

void TestRecharge::findAndPreview() {
    RechargePage p;
    // The operator label shows the logged-in user, and the amount field stays disabled until a
    // member is loaded.
    QCOMPARE(p.label("LbCzy"), QString("系统管理员"));
    QVERIFY(!p.field("AddJe")->isEnabled());
    // Several members of one name: never the first one silently. The picker offers just those,
    // and nothing loads until one is picked.
    QVector<qlonglong> offered;
    QString pick;
    shell::Subsystems::setMemberPicker([&](core::Session&, QWidget*, const QVector<qlonglong>& among) {
        offered = among;
        return pick;
    });
    // Here the picker returns an empty pick, so no card loads even though two members were
    // offered.
    p.find(1, "zs");
    QCOMPARE(offered.size(), 2);
    QCOMPARE(p.field("Hy_ID")->text(), QString());
    QVERIFY(!p.field("AddJe")->isEnabled());
    pick = "0012";
    // A search by name offers the same two members. This time 0012 is picked and loaded.
    p.find(2, "张三");
    QCOMPARE(offered.size(), 2);
    QCOMPARE(p.field("Hy_ID")->text(), QString("0012"));
    QCOMPARE(p.label("LbAddje"), QString("100"));
    QVERIFY(child<QPushButton>(p.main.get(), "BtnSet2")->isEnabled());
    // Either AddJe has focus or nothing does, which allows for a test run where no widget can take
    // focus.
    QCOMPARE(QApplication::focusWidget() == p.field("AddJe") || !QApplication::focusWidget(), true);
    // The preview adds the amount to the balance: 100 + 50.5 = 150.5. The received field follows
    // the amount, giving 50.5.
    p.retype("AddJe", "50.5");
    QCOMPARE(p.label("LbAddje"), QString("150.5"));
    QCOMPARE(p.field("SSje")->text(), QString("50.5"));
    // Clearing the field shows the plain balance, 100. The lone minus is not a number, so the
    // preview and the received 50.5 stay as they were.
    p.retype("AddJe", "-"); // cleared (the current balance), then a lone minus changes nothing
    QCOMPARE(p.label("LbAddje"), QString("100"));
    QCOMPARE(p.field("SSje")->text(), QString("50.5"));
    // Once received has been set by hand to 40, clearing the amount no longer changes it.
    p.field("SSje")->setText("40");
    p.retype("AddJe", "");
    QCOMPARE(p.label("LbAddje"), QString("100"));
    QCOMPARE(p.field("SSje")->text(), QString("40"));
    // Uses preview: 5 + 3 = 8. Unlike money, an empty uses entry leaves the label blank rather
    // than showing the current count.
    p.retype("AddTimes", "3");
    QCOMPARE(p.label("Lbaddtimes"), QString("8"));
    p.retype("AddTimes", "");
    QCOMPARE(p.label("Lbaddtimes"), QString());
    // Points preview: 30 + (-40) = -10, so negative values are accepted here.
    p.retype("AddBouns", "-40");
    QCOMPARE(p.label("LbAddBouns"), QString("-10"));
    // Not found: the page is reset.
    p.find(0, "9999");
    QCOMPARE(p.f.messages().texts(), QStringList{"会员卡号【9999】不存在，请重新输入 ！"});
    QVERIFY(p.field("Hy_ID")->text().isEmpty());
    QVERIFY(!child<QPushButton>(p.main.get(), "BtnHYCz")->isEnabled());
    QVERIFY(!child<QPushButton>(p.main.get(), "BtnSet2")->isEnabled());
    QCOMPARE(p.label("LbAddje"), QString("请输入充值金额"));
}

void TestRecharge::recharges_data() {
    QTest::addColumn<QString>("card");
    // An empty entry for uses or points is treated as 0 in both the question and the record.
    QTest::addColumn<QStringList>("entries"); // amount, uses, points, received
    QTest::addColumn<bool>("print");
    QTest::addColumn<QList<double>>("after"); // balance, uses, points
    QTest::newRow("money, uses and points, receipt")
        << "0012" << QStringList{"50", "10", "5", "50"} << true << QList<double>{150, 15, 35};
    // A refund of -50 takes the balance from 100 to 50. The blank uses and points leave 5 and 30
    // unchanged.
    QTest::newRow("refund") << "0012" << QStringList{"-50", "", "", "-50"} << false
                            << QList<double>{50, 5, 30};
    QTest::newRow("all zero still recorded")
        << "0012" << QStringList{"0", "0", "0", "0"} << false << QList<double>{100, 5, 30};
    // The balance grows by the recharge amount, 100, not by the 90 received. 实收金额 records 90
    // separately.
    QTest::newRow("less received than recharged")
        << "0012" << QStringList{"100", "0", "0", "90"} << false << QList<double>{200, 5, 30};
    QTest::newRow("a lost card too") << "0014" << QStringList{"5", "0", "0", "5"} << false
                                     << QList<double>{15, 0, 0};
}

void TestRecharge::recharges() {
    QFETCH(QString, card);
    QFETCH(QStringList, entries);
    QFETCH(bool, print);
    QFETCH(QList<double>, after);
    RechargePage p;
    p.find(0, card);
    p.retype("AddJe", entries.at(0));
    p.retype("AddTimes", entries.at(1));
    p.retype("AddBouns", entries.at(2));
    p.retype("SSje", entries.at(3));
    child<QCheckBox>(p.main.get(), "CzCb1")->setChecked(print);
    p.f.messages().answer(ui::Answer::Yes);
    // The confirmation is already answered Yes, so one click runs the whole recharge.
    child<QPushButton>(p.main.get(), "BtnHYCz")->click();

    // These lines supply the 0 for blank entries that the page shows in its question and writes to
    // the record.
    const QString amount = entries.at(0).isEmpty() ? "0" : entries.at(0);
    const QString uses = entries.at(1).isEmpty() ? "0" : entries.at(1);
    const QString points = entries.at(2).isEmpty() ? "0" : entries.at(2);
    QStringList expected{"充值信息：\r会员卡号：" + card + "\r充值金额：" + amount + "元\r充值消费次数：" +
                         uses + "次\r充值积分：" + points +
                         "\r\r请确认以上充值信息，确实要充值请点[是]，放弃充值请点[否]"};
    // The receipt folder is read after the click; a print run must leave exactly one PDF and a run
    // without printing must leave none.
    const QStringList receipts = QDir(core::Settings::receiptPdfFolder()).entryList({"*.pdf"}, QDir::Files);
    QCOMPARE(receipts.size(), print ? 1 : 0);
    // When printing, a notice with the native path of the saved PDF comes between the question and
    // the success message.
    if (print)
        expected << "没有使用打印机，小票已保存为PDF文件：\r\n" +
                        QDir::toNativeSeparators(
                            QDir(core::Settings::receiptPdfFolder()).filePath(receipts.first()));
    expected << "会员卡号【" + card + "】充值成功。点[确定]可以继续给其它会员充值 ！";
    QCOMPARE(p.f.messages().texts(), expected);

    const core::RecordSet m = p.member(card);
    QCOMPARE(m.value(0, "余额").toDouble(), after.at(0));
    QCOMPARE(m.value(0, "次数").toDouble(), after.at(1));
    QCOMPARE(m.value(0, "积分").toDouble(), after.at(2));
    const core::RecordSet r = p.records();
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text(0, "会员卡号"), card);
    QCOMPARE(r.value(0, "充值金额").toDouble(), amount.toDouble());
    QCOMPARE(r.value(0, "次数").toDouble(), uses.toDouble());
    QCOMPARE(r.value(0, "积分").toDouble(), points.toDouble());
    QCOMPARE(r.value(0, "实收金额").toDouble(), entries.at(3).toDouble());
    QCOMPARE(r.text(0, "操作员"), QString("系统管理员"));
    QCOMPARE(r.text(0, "充值时间"), QString("2024-03-05 14:07:09"));
    // After success the card field is cleared for the next member, unlike the deleted-member case
    // below.
    QVERIFY(p.field("Hy_ID")->text().isEmpty()); // reset for the next member
}

void TestRecharge::refusedBeforeAnythingIsWritten() {
    RechargePage p;
    p.find(0, "0012");
    // 1.2.3 is refused with a warning before any question is asked, so nothing can be written.
    p.retype("AddTimes", "1.2.3");
    child<QPushButton>(p.main.get(), "BtnHYCz")->click();
    QCOMPARE(p.f.messages().texts(), QStringList{"增加可消费次数“1.2.3”不是有效的数值，请重新输入 ！"});
    QCOMPARE(p.f.messages().shown().first().icon, ui::Icon::Warning);
    p.retype("AddTimes", "1");
    p.f.messages().clear();
    // After a valid entry, answering No leaves only the question recorded; uses stay at 5 and no
    // ChargeJlb row is added.
    p.f.messages().answer(ui::Answer::No);
    child<QPushButton>(p.main.get(), "BtnHYCz")->click();
    QCOMPARE(p.f.messages().shown().size(), 1);
    QCOMPARE(p.member("0012").value(0, "次数").toDouble(), 5.0);
    QCOMPARE(p.records().rowCount(), 0);
}

void TestRecharge::failedRecordLeavesMemberUnchanged() {
    RechargePage p;
    // The record insert fails, and the test requires the balance to stay 100 and no receipt PDF to
    // appear, so printing must not happen ahead of the failed write.
    refuseWrites(p.f.db(), "refuse", "insert", "ChargeJlb", "ChargeJlb refused");
    p.find(0, "0012");
    p.retype("AddJe", "50");
    p.f.messages().answer(ui::Answer::Yes);
    child<QPushButton>(p.main.get(), "BtnHYCz")->click();
    QCOMPARE(p.f.messages().lastText(), QString("ChargeJlb refused"));
    QCOMPARE(p.member("0012").value(0, "余额").toDouble(), 100.0);
    QCOMPARE(p.records().rowCount(), 0);
    QVERIFY(QDir(core::Settings::receiptPdfFolder()).entryList({"*.pdf"}, QDir::Files).isEmpty());
}

// Deleted at another till after it was found: the recharge says so in the general error box,
// writes nothing and keeps the page as it was, without a receipt.
void TestRecharge::memberDeletedMeanwhile() {
    RechargePage p;
    p.find(0, "0012");
    p.retype("AddJe", "50");
    // Printing is requested so that the missing PDF below shows the receipt was skipped, not
    // merely left unchosen.
    child<QCheckBox>(p.main.get(), "CzCb1")->setChecked(true);
    core::Query(p.f.db(), "delete from Member where 会员卡号='0012'").exec();
    p.f.messages().answer(ui::Answer::Yes);
    child<QPushButton>(p.main.get(), "BtnHYCz")->click();
    QCOMPARE(p.f.messages().texts().size(), 2); // the question, then the error
    QCOMPARE(p.f.messages().lastText(), QString("会员卡号【0012】已不存在。"));
    QCOMPARE(p.f.messages().shown().last().caption, ui::appTitle());
    QCOMPARE(p.f.messages().shown().last().icon, ui::Icon::Error);
    QCOMPARE(p.records().rowCount(), 0);
    QVERIFY(QDir(core::Settings::receiptPdfFolder()).entryList({"*.pdf"}, QDir::Files).isEmpty());
    // The page keeps 0012 loaded instead of resetting, so the operator still sees what was
    // attempted.
    QCOMPARE(p.field("Hy_ID")->text(), QString("0012"));
}

QTEST_MAIN(TestRecharge)
#include "tst_recharge.moc"
