/*
 * Drives the uses-based sale dialog opened by BtnXFFs3 through SaleFixture. It checks what reaches
 * the Member and DealJlb tables and which messages are shown. The UsesSale fixture adds three
 * members with different uses, passwords and states, plus two guides, then logs in. Each dialog
 * test finds a member, types into named fields, queues the answer to the confirmation through the
 * fixture's messages, and pays. It then reads back the member row and the sales. The last test
 * calls consumption::recordUsesSale directly, without the dialog.
 */
#include "SaleFixture.h"
#include "consumption/Receipts.h"
#include "consumption/SaleStore.h"
#include "core/Password.h"
#include "core/Settings.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace test;

namespace {

// Members with and without uses, password and lost card, and two guides.
struct UsesSale : SaleFixture {
    // All three members hold a balance of 50. 0013 has only 2 uses and a hashed password "123",
    // and 0014 is in state "L". The two guides fill the guide combo.
    UsesSale() {
        addMember("0012", "张三", 10, 100, "Y", "");
        addMember("0013", "李四", 2, 0, "Y", core::hashPassword("123"));
        addMember("0014", "王五", 5, 0, "L", "");
        core::Query(f.db(), "insert into Dgyb (编号, 姓名) values ('G1', '小李'), ('G2', '小王')").exec();
        logIn();
    }
    // Uses and points are stored as doubles. State and password are written exactly as given, and
    // an empty password is the no-password case used by 0012 and 0014.
    void addMember(const QString& card, const QString& name, double uses, double points, const QString& state,
                   const QString& password) {
        test::addMember(f.db(), {{"会员卡号", card},
                                 {"姓名", name},
                                 {"余额", 50},
                                 {"次数", uses},
                                 {"积分", points},
                                 {"会员状态", state},
                                 {"密码", password}});
    }
    // Opens the dialog by its button name and runs step while it is open.
    void sell(std::function<void(QDialog&)> step) { open("BtnXFFs3", std::move(step)); }
};

// Clears the field first so the typed text replaces whatever it held, such as the "0" in HDJf.
// keyClicks sends real key events, so handlers tied to user edits run as well.
void type(QDialog& dlg, const char* name, const QString& text) {
    field(dlg, name)->clear();
    QTest::keyClicks(field(dlg, name), text);
}
} // namespace

class TestUsesSale : public QObject {
    Q_OBJECT
private slots:
    void deductsUsesAndAddsPoints();
    void checksInOrder_data();
    void checksInOrder();
    void lookupRefusesLostAndMissingCards();
    void failedRecordLeavesMemberUnchanged();
    void memberDeletedMeanwhileWritesNothing();
    void transactionIdsAreUnique();
};

// From 10 uses, 3 are deducted to leave 7, and 5 points are added to 100 to make 105. The balance
// of 50 is untouched, and one 次数结算 row records 3 uses, 5 points and 0 received.
void TestUsesSale::deductsUsesAndAddsPoints() {
    UsesSale s;
    s.sell([&](QDialog& dlg) {
        QCOMPARE(dlg.windowTitle(), QString("会员消费三：按次数消费"));
        QCOMPARE(child<QComboBox>(&dlg, "Dgy")->count(), 3); // two guides and "none"
        find(dlg, "0012");
        QCOMPARE(field(dlg, "XfTimes")->text(), QString("10"));
        // Once a member is found, the card field is disabled.
        QVERIFY(!field(dlg, "HyIDedt")->isEnabled());
        type(dlg, "XFcs", "3");
        type(dlg, "HDJf", "5");
        child<QComboBox>(&dlg, "Dgy")->setCurrentIndex(1);
        child<QPlainTextEdit>(&dlg, "XFBz")->setPlainText("洗车");
        // The Yes answer is queued before pay so the confirmation question is answered without
        // blocking.
        s.f.messages().answer(ui::Answer::Yes);
        pay(dlg);
        // Reset for the next member; the guide stays.
        QVERIFY(field(dlg, "HyName")->text().isEmpty());
        QCOMPARE(field(dlg, "HDJf")->text(), QString("0"));
        QCOMPARE(child<QComboBox>(&dlg, "Dgy")->currentText(), QString("小王"));
        dlg.accept();
    });
    const QStringList texts = s.f.messages().texts();
    QCOMPARE(texts.first(),
             QString("本次消费将扣除会员卡内消费次数：3次\r\r请确认以上消费信息，确定要支付请点[是]，"
                     "放弃支付请点[否]"));
    QCOMPARE(texts.last(), QString("支付成功。\r\r点击【确定】进行下位会员。"));
    const core::RecordSet m = s.member("0012");
    QCOMPARE(m.value(0, "次数").toDouble(), 7.0);
    QCOMPARE(m.value(0, "积分").toDouble(), 105.0);
    QCOMPARE(m.value(0, "余额").toDouble(), 50.0);
    const core::RecordSet sale = s.sales();
    QCOMPARE(sale.rowCount(), 1);
    QCOMPARE(sale.text(0, "交易类型"), QString("次数结算"));
    QCOMPARE(sale.value(0, "扣卡次数").toInt(), 3);
    QCOMPARE(sale.value(0, "获得积分").toInt(), 5);
    QCOMPARE(sale.value(0, "实收金额").toDouble(), 0.0);
    QCOMPARE(sale.text(0, "导购员"), QString("小王"));
    QCOMPARE(sale.text(0, "备注"), QString("洗车"));
    // The time and date fields follow the fixture's fixed clock.
    QCOMPARE(sale.text(0, "交易时间"), QString("2024-03-05 14:07:09"));
    QCOMPARE(sale.text(0, "交易日期"), QString("2024-03-05"));
    QVERIFY(sale.text(0, "交易ID").startsWith("20240305140709"));
    // 14 digits of the time followed by 5 more characters make 19.
    QCOMPARE(sale.text(0, "交易ID").size(), 19);
    // The receipt shows the uses left.
    QVERIFY(onlyReceiptText().contains("剩余次数7"));
}

// Each row breaks one rule while the others hold, so exactly one message is expected. The rules
// cover no member, empty or zero uses, a fraction of a use or a point, too few uses, and a wrong
// password.
void TestUsesSale::checksInOrder_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("uses");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    const QString notEnough = "支付失败\r\r会员卡剩余可消费次数不足，请充值消费次数后再进行消费。";
    QTest::newRow("no member") << ""
                               << "1"
                               << "0"
                               << ""
                               << "请选择消费的会员。";
    QTest::newRow("no uses") << "0012"
                             << ""
                             << "0"
                             << ""
                             << "消费次数不能为空或是零值，请核对。";
    QTest::newRow("zero uses") << "0012"
                               << "0"
                               << "0"
                               << ""
                               << "消费次数不能为空或是零值，请核对。";
    QTest::newRow("a fraction of a use") << "0012"
                                         << "1.5"
                                         << "0"
                                         << ""
                                         << "消费次数必须是大于零的整数，请核对。";
    QTest::newRow("a fraction of a point") << "0012"
                                           << "1"
                                           << "2.5"
                                           << ""
                                           << "消费获得积分必须是整数，请核对。";
    // 0013 has 2 uses and 3 are asked for. The password is right, so only the uses are short.
    QTest::newRow("not enough uses") << "0013"
                                     << "3"
                                     << "0"
                                     << "123" << notEnough;
    QTest::newRow("wrong password") << "0013"
                                    << "2"
                                    << "0"
                                    << "12"
                                    << "消费密码不正确，请重新输入 。";
    // 0012 has no password, yet any typed password is refused.
    QTest::newRow("password where there is none") << "0012"
                                                  << "2"
                                                  << "0"
                                                  << "1"
                                                  << "消费密码不正确，请重新输入 。";
}

// Every row must show only its message, record no sale, and leave 0013 with its 2 uses.
void TestUsesSale::checksInOrder() {
    QFETCH(QString, card);
    QFETCH(QString, uses);
    QFETCH(QString, points);
    QFETCH(QString, password);
    QFETCH(QString, message);
    UsesSale s;
    s.sell([&](QDialog& dlg) {
        // An empty card skips the lookup, so the no-member check is reached.
        if (!card.isEmpty())
            find(dlg, card);
        type(dlg, "XFcs", uses);
        type(dlg, "HDJf", points);
        field(dlg, "XFMm")->setText(password);
        pay(dlg);
        dlg.accept();
    });
    QCOMPARE(s.f.messages().texts(), QStringList{message});
    QCOMPARE(s.sales().rowCount(), 0);
    QCOMPARE(s.member("0013").value(0, "次数").toDouble(), 2.0);
}

void TestUsesSale::lookupRefusesLostAndMissingCards() {
    UsesSale s;
    s.sell([&](QDialog& dlg) {
        // A lost card must not fill the card field.
        find(dlg, "0014");
        QVERIFY(field(dlg, "HyIDedt")->text().isEmpty());
        find(dlg, "9999");
        // The exact remaining uses may be spent, with the right password.
        find(dlg, "0013");
        type(dlg, "XFcs", "2");
        field(dlg, "XFMm")->setText("123");
        s.f.messages().answer(ui::Answer::Yes);
        pay(dlg);
        dlg.accept();
    });
    // Only the first two messages are compared, in order. Those from the later sale are not
    // compared.
    QCOMPARE(s.f.messages().texts().mid(0, 2), (QStringList{"会员卡号【0014】处于挂失状态，不可用。",
                                                            "会员卡号【9999】不存在，请重新输入 ！"}));
    // 2 − 2 = 0: spending every remaining use is allowed.
    QCOMPARE(s.member("0013").value(0, "次数").toDouble(), 0.0);
}

// refuseWrites makes the DealJlb insert fail with the given text. That text must be shown, the
// uses must stay at 10, and no sale may remain.
void TestUsesSale::failedRecordLeavesMemberUnchanged() {
    UsesSale s;
    refuseWrites(s.f.db(), "refuse", "insert", "DealJlb", "DealJlb refused");
    s.sell([&](QDialog& dlg) {
        find(dlg, "0012");
        type(dlg, "XFcs", "3");
        s.f.messages().answer(ui::Answer::Yes);
        pay(dlg);
        dlg.accept();
    });
    QCOMPARE(s.f.messages().lastText(), QString("DealJlb refused"));
    QCOMPARE(s.member("0012").value(0, "次数").toDouble(), 10.0);
    QCOMPARE(s.sales().rowCount(), 0);
}

// The member is deleted after the lookup but before pay. The sale must end in an error box naming
// the card and leave no DealJlb row.
void TestUsesSale::memberDeletedMeanwhileWritesNothing() {
    UsesSale s;
    s.sell([&](QDialog& dlg) {
        find(dlg, "0012");
        type(dlg, "XFcs", "3");
        core::Query(s.f.db(), "delete from Member where 会员卡号='0012'").exec();
        s.f.messages().answer(ui::Answer::Yes);
        pay(dlg);
        dlg.accept();
    });
    QCOMPARE(s.f.messages().lastText(), QString("会员卡号【0012】已不存在。"));
    QCOMPARE(s.f.messages().shown().last().icon, ui::Icon::Error);
    QCOMPARE(s.sales().rowCount(), 0);
}

// 300 sales within one fixed second must give 300 distinct IDs. 1000 − 300 = 700 uses shows that
// each sale deducted exactly once.
void TestUsesSale::transactionIdsAreUnique() {
    Fixture f;
    FixedClock clock{SaleFixture::kNow};
    core::Query(f.db(), "insert into Member (会员卡号, 次数) values ('1', 1000)").exec();
    // Many sales in one second: every id differs, none is lost.
    for (int i = 0; i < 300; ++i) {
        consumption::UsesSale sale;
        sale.card = "1";
        sale.uses = 1;
        sale.operatorName = "系统管理员";
        // Each call must report Recorded, so no sale is dropped.
        QCOMPARE(consumption::recordUsesSale(f.db(), sale), consumption::UsesSaleResult::Recorded);
    }
    QCOMPARE(core::Query(f.db(), "select count(distinct 交易ID) from DealJlb").open().value(0, 0).toInt(),
             300);
    QCOMPARE(core::Query(f.db(), "select 次数 from Member").open().value(0, 0).toDouble(), 700.0);
}

QTEST_MAIN(TestUsesSale)
#include "tst_usessale.moc"
