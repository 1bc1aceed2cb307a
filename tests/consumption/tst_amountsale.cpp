/*
 * Drives the consumption page's first sale button (BtnXFfs1) through SaleFixture and checks what
 * the dialog's fields and labels show, which boxes appear and in what order, and what ends up in
 * Member, DealJlb and the printed receipt. Counter seeds categories, members and guides and then
 * logs in, because the fixture needs members and settings in place before logIn(). Each test runs
 * its steps inside the modal dialog through sell(). Answers to confirmation boxes are queued on
 * the fixture's messages before the click that raises them. The stored rows and message texts are
 * compared once the dialog has closed.
 */
#include "SaleFixture.h"
#include "consumption/Receipts.h"
#include "consumption/SaleStore.h"
#include "core/Password.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace test;

namespace {

// Members of several categories and states, two guides, points at 10 yuan each unless settings
// say otherwise.
struct Counter : SaleFixture {
    // settings is pasted into an update of Sys_Info, so callers pass comma-separated assignments
    // such as "积分比率=0, ModiFy_Zk=1"; the default of 10 is what the hint text reports as one point
    // per 10 yuan.
    explicit Counter(const QString& settings = "积分比率=10") {
        core::Query(f.db(), "update Sys_Info set " + settings).exec();
        // Only these two categories get factors, 0.75 and 0.88; "普通会员" and "无此分类" have no row, and
        // the tests expect factor 1 for them (0013 is charged 100 on 100 due, and 0015 shows 1).
        core::Query(f.db(), "insert into MemberFlb (分类名称, 折扣率) values ('金卡', 0.75), ('银卡', 0.88)")
            .exec();
        // Only 0012 has a password (the hash of "123"), so the password tests use it; 0014's state
        // "L" is the one that lookups refuse as lost.
        addMember("0012", "张三", "金卡", 50, "Y", core::hashPassword("123"));
        addMember("0013", "李四", "普通会员", 200, "Y", "");
        addMember("0014", "王五", "金卡", 500, "L", "");
        // Any status but "L", and a date long past, still sell.
        addMember("0015", "赵六", "无此分类", 80, "X", "");
        core::Query(f.db(), "update Member set 有效期='2001-01-01' where 会员卡号='0015'").exec();
        core::Query(f.db(), "insert into Dgyb (编号, 姓名) values ('G1', '小李'), ('G2', '小王')").exec();
        // Must stay last: the members and settings above have to be in place before logIn().
        logIn();
    }
    // Every member starts with 100 points, so the points a sale earns are read as the stored
    // points minus 100.
    void addMember(const QString& card, const QString& name, const QString& category, double balance,
                   const QString& state, const QString& password) {
        test::addMember(f.db(), {{"会员卡号", card},
                                 {"姓名", name},
                                 {"分类名称", category},
                                 {"余额", balance},
                                 {"积分", 100},
                                 {"会员状态", state},
                                 {"密码", password}});
    }
    // Each test opens the same dialog, that of the page button BtnXFfs1.
    void sell(std::function<void(QDialog&)> step) { open("BtnXFfs1", std::move(step)); }
};

// Reads a QLabel when one has that name, else the QLineEdit, so one helper covers fields and
// labels alike, as sums() needs.
QString text(QDialog& dlg, const char* name) {
    if (QLabel* label = dlg.findChild<QLabel*>(name))
        return label->text();
    return field(dlg, name)->text();
}
// Types as the operator does: the field emptied, then key by key.
void type(QDialog& dlg, const char* name, const QString& text) {
    // Select all and Backspace empties the field through a key event, as an operator would, rather
    // than through setText.
    QLineEdit* e = field(dlg, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    // Lets events posted by the emptying run before the new keys arrive, as they would between an
    // operator's keystrokes.
    QCoreApplication::processEvents();
    QTest::keyClicks(e, text);
}
// charged, card, cash, discount, points, change as the dialog shows them.
QStringList sums(QDialog& dlg) {
    // Order: SSJe, KIDJe, SsXJ, LbYhJE, HDJf, LbZLJe; every QStringList compared with sums()
    // follows it.
    return {text(dlg, "SSJe"),   text(dlg, "KIDJe"), text(dlg, "SsXJ"),
            text(dlg, "LbYhJE"), text(dlg, "HDJf"),  text(dlg, "LbZLJe")};
}

} // namespace

class TestAmountSale : public QObject {
    Q_OBJECT
private slots:
    void pageButtonsAskTheirPermission();
    void memberSaleWithDiscountCardAndCash();
    void saleWithoutCard();
    void sumsFollowTheOperator();
    void checksInOrder_data();
    void checksInOrder();
    void lookupRefusesLostThenMissing();
    void settingsOfTheShop();
    void failedRecordLeavesMemberUnchanged();
    void balanceSpentElsewhereIsRefused();
    void memberDeletedMeanwhileWritesNothing();
    void missingTemplateKeepsTheSale();
    void escapeAsksThenResets();
    void balanceExactToTheLastCent();
};

void TestAmountSale::pageButtonsAskTheirPermission() {
    // A bare Fixture rather than SaleFixture: no receipts are set up, so the test clears the
    // subsystems itself at the end.
    Fixture f;
    consumption::install();
    f.addOperator("0002", "收银员", "1", 0, {23, 24, 25});
    auto main = f.loginAs("收银员", "1");
    main->setCurrentPage(shell::Page::Consumption);
    // Each click must be refused; the three refusals are expected in click order, naming ids 23,
    // 24 and 25.
    for (const char* button : {"BtnXFfs1", "BtnXfFs2", "BtnXFFs3"})
        child<QPushButton>(main.get(), button)->click();
    QCOMPARE(f.messages().texts(), (QStringList{"你没有进行此操作的权限,权限标识23,请与管理员联系 ！",
                                                "你没有进行此操作的权限,权限标识24,请与管理员联系 ！",
                                                "你没有进行此操作的权限,权限标识25,请与管理员联系 ！"}));
    // A refused button opens no dialog.
    QCOMPARE(f.modals().unexpected(), 0);
    shell::Subsystems::clear();
}

void TestAmountSale::memberSaleWithDiscountCardAndCash() {
    Counter c;
    // Worked figures for 0012 (factor 0.75, balance 50) on 100 due: charged 75, the card pays all
    // of its 50, cash 25, discount 25, points 75 / 10 = 7.5 shown as 7, change 0.
    c.sell([&](QDialog& dlg) {
        QCOMPARE(dlg.windowTitle(), QString("会员消费方式一:(手工输入消费金额)无需商品"));
        QCOMPARE(text(dlg, "Lb2"), QString("提示:会员持卡消费每10元,获得1个积分。"));
        // Three entries for the two guides Counter inserts, and none chosen at the start.
        QCOMPARE(child<QComboBox>(&dlg, "Dgy")->count(), 3);
        QCOMPARE(child<QComboBox>(&dlg, "Dgy")->currentIndex(), -1);
        // The password field stays hidden until a member is found, and is checked as shown at 869.
        QVERIFY(!field(dlg, "XFMm")->isVisible());
        find(dlg, "0012");
        QCOMPARE(text(dlg, "HyName"), QString("张三"));
        QCOMPARE(text(dlg, "HYZt"), QString("有效，可以正常使用"));
        QCOMPARE(text(dlg, "HYYe"), QString("50"));
        QCOMPARE(text(dlg, "ZK"), QString("0.75"));
        // The card field is locked while a member is loaded; it is enabled again once the sale is
        // paid (879).
        QVERIFY(!field(dlg, "HyIDedt")->isEnabled());
        QVERIFY(field(dlg, "XFMm")->isVisible());
        QCOMPARE(dlg.focusWidget(), field(dlg, "YSje"));
        QTest::keyClicks(field(dlg, "YSje"), "100");
        QCOMPARE(sums(dlg), (QStringList{"75", "50", "25", "25", "7", "0"}));
        child<QComboBox>(&dlg, "Dgy")->setCurrentIndex(0);
        child<QPlainTextEdit>(&dlg, "XFBz")->setPlainText("理发");
        field(dlg, "XFMm")->setText("123");
        // Queued before pay(): the confirmation box takes this Yes.
        c.f.messages().answer(ui::Answer::Yes);
        pay(dlg);
        // Ready for the next customer; the guide stays.
        QVERIFY(field(dlg, "HyIDedt")->isEnabled());
        // After the sale: no name, no due, factor back to 1 and the shown balance 0.
        QCOMPARE((QStringList{text(dlg, "HyName"), text(dlg, "YSje"), text(dlg, "ZK"), text(dlg, "HYYe")}),
                 (QStringList{"", "", "1", "0"}));
        QCOMPARE(sums(dlg), (QStringList{"0", "0", "0", "0", "0", "0"}));
        QCOMPARE(child<QComboBox>(&dlg, "Dgy")->currentText(), QString("小李"));
        dlg.accept();
    });
    const QStringList texts = c.f.messages().texts();
    // The confirmation lists charged, card, cash and change, separated by "\r".
    QCOMPARE(texts.value(0),
             QString("消费信息：\r实收金额：75元\r扣除卡内金额：50元\r实收现金：25元\r找零金额：0元\r\r"
                     "请确认以上消费信息，确定要支付请点[是]，放弃支付请点[否]"));
    QCOMPARE(texts.last(), QString("支付成功。\r\r点击【确定】进行下一位会员操作。"));
    const core::RecordSet m = c.member("0012");
    // Balance 50 - 50 = 0 and points 100 + 7 = 107.
    QCOMPARE(m.value(0, "余额").toDouble(), 0.0);
    QCOMPARE(m.value(0, "积分").toDouble(), 107.0);
    const core::RecordSet sale = c.sales();
    QCOMPARE(sale.rowCount(), 1);
    QCOMPARE(
        (QStringList{sale.text(0, "会员卡号"), sale.text(0, "操作员"), sale.text(0, "交易时间"),
                     sale.text(0, "交易日期"), sale.text(0, "交易类型"), sale.text(0, "导购员"),
                     sale.text(0, "备注")}),
        (QStringList{"0012", "系统管理员", "2024-03-05 14:07:09", "2024-03-05", "手工结算", "小李", "理发"}));
    QCOMPARE((QList<double>{sale.value(0, "应收金额").toDouble(), sale.value(0, "实收金额").toDouble(),
                            sale.value(0, "实收现金").toDouble(), sale.value(0, "优惠金额").toDouble(),
                            sale.value(0, "扣卡金额").toDouble(), sale.value(0, "获得积分").toDouble()}),
             (QList<double>{100, 75, 25, 25, 50, 7}));
    QVERIFY(sale.value(0, "扣卡次数").isNull() || sale.value(0, "扣卡次数").toDouble() == 0);
    // The transaction id starts with the fixed clock's time written as yyyyMMddhhmmss.
    QVERIFY(sale.text(0, "交易ID").startsWith("20240305140709"));
    // The receipt: the balance left after the card paid its part.
    const QString receipt = onlyReceiptText();
    // Each expected line is matched in its NFKC form with spaces removed, so its full-width colons
    // compare as ':'.
    for (const char* line : {"会员卡号0012", "会员姓名张三", "应收金额100", "优惠金额25", "实收金额75",
                             "卡内扣款50", "卡内余额0", "现金25", "找零0", "本次积分7", "备注：理发",
                             "操作员：系统管理员", "时间：2024-03-05 14:07:09"})
        QVERIFY2(receipt.contains(QString(line).normalized(QString::NormalizationForm_KC).remove(' ')), line);
}

void TestAmountSale::saleWithoutCard() {
    Counter c;
    c.sell([&](QDialog& dlg) {
        // No card looked up: 30 due is all cash, and card, discount and points stay 0.
        QTest::keyClicks(field(dlg, "YSje"), "30");
        QCOMPARE(sums(dlg), (QStringList{"30", "0", "30", "0", "0", "0"}));
        // The customer hands over 100: the change shows and the cash tendered is stored.
        type(dlg, "SsXJ", "100");
        QCOMPARE(text(dlg, "LbZLJe"), QString("70"));
        c.f.messages().answer(ui::Answer::Yes);
        pay(dlg);
        dlg.accept();
    });
    const core::RecordSet sale = c.sales();
    QCOMPARE(sale.text(0, "会员卡号"), QString("无卡会员消费"));
    // The stored cash is the 100 handed over, not the 30 charged; the change is 100 - 30 = 70.
    QCOMPARE(sale.value(0, "实收现金").toDouble(), 100.0);
    QCOMPARE(sale.value(0, "扣卡金额").toDouble(), 0.0);
    QCOMPARE(sale.value(0, "获得积分").toDouble(), 0.0);
    // Balances 50 + 200 + 500 + 80 = 830, none touched by a sale without a card; only the first
    // column is compared.
    QCOMPARE(core::Query(c.f.db(), "select sum(余额), sum(积分) from Member").open().value(0, 0).toDouble(),
             830.0);
    const QString receipt = onlyReceiptText();
    // Without a member, the card number, card debit and card balance all print the same text as
    // the stored card number.
    QVERIFY2(receipt.contains("会员卡号无卡会员消费") && receipt.contains("卡内扣款无卡会员消费") &&
                 receipt.contains("卡内余额无卡会员消费") && receipt.contains("找零70"),
             qPrintable(receipt));
}

void TestAmountSale::sumsFollowTheOperator() {
    Counter c;
    c.sell([&](QDialog& dlg) {
        // 0013 has factor 1 and 200 on the card: 100 due gives charged 100, all of it from the
        // card, and 100 / 10 = 10 points.
        find(dlg, "0013"); // 200 on the card, no discount
        QTest::keyClicks(field(dlg, "YSje"), "100");
        QCOMPARE(sums(dlg), (QStringList{"100", "100", "0", "0", "10", "0"}));
        // A charge typed below the amount due gives a discount; above it, a negative one.
        type(dlg, "SSJe", "80");
        QCOMPARE(sums(dlg), (QStringList{"80", "80", "0", "20", "8", "0"}));
        // Charged 250: the card pays its whole 200, cash 250 - 200 = 50, discount 100 - 250 =
        // -150, points 25.
        type(dlg, "SSJe", "250");
        QCOMPARE(sums(dlg), (QStringList{"250", "200", "50", "-150", "25", "0"}));
        // An emptied field shows "0" at once, selected so the next key replaces it.
        type(dlg, "SsXJ", "");
        QCOMPARE(text(dlg, "SsXJ"), QString("0"));
        // Change is cash minus the 50 cash owed: 0 - 50 = -50.
        QCOMPARE(text(dlg, "LbZLJe"), QString("-50"));
        // Lets the deferred selection of the "0" happen, so "60" replaces it instead of following
        // it: change 60 - 50 = 10.
        QCoreApplication::processEvents();
        QTest::keyClicks(field(dlg, "SsXJ"), "60");
        QCOMPARE(text(dlg, "LbZLJe"), QString("10"));
        // Amount due 0, or emptied: every sum is 0.
        type(dlg, "YSje", "0");
        QCOMPARE(sums(dlg), (QStringList{"0", "0", "0", "0", "0", "0"}));
        type(dlg, "YSje", "12.5");
        QCOMPARE(text(dlg, "SSJe"), QString("12.5"));
        type(dlg, "YSje", "");
        QCOMPARE(sums(dlg), (QStringList{"0", "0", "0", "0", "0", "0"}));
        // A half-typed paste leaves the sums as they were, without a box.
        type(dlg, "YSje", "7");
        field(dlg, "YSje")->setText("7.5.");
        QTest::keyClick(field(dlg, "YSje"), Qt::Key_Shift);
        QCOMPARE(text(dlg, "SSJe"), QString("7"));
        // The key filter lets only digits and "." through.
        type(dlg, "YSje", "1a-2b,3");
        QCOMPARE(text(dlg, "YSje"), QString("123"));
        dlg.accept();
    });
    // None of these steps may raise a box, the invalid paste included.
    QVERIFY(c.f.messages().texts().isEmpty());
}

// Each row names the one box expected when paying; an empty message means every check passes and
// the confirmation comes, then is declined.
void TestAmountSale::checksInOrder_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("charged"); // empty: as computed
    QTest::addColumn<QString>("cash");    // empty: as computed
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    const QString dueMissing = "应收金额不能为空或0值，请重新输入 。";
    const QString shortPaid = "[实收现金]+[扣除卡内金额]小于[实收金额]\r\r收款错误，请检查。";
    // A member is loaded but no due is entered.
    QTest::newRow("nothing due") << "0012"
                                 << ""
                                 << ""
                                 << ""
                                 << "" << dueMissing;
    QTest::newRow("zero due") << "0012"
                              << "0.00"
                              << ""
                              << ""
                              << "" << dueMissing;
    // No member; the text is set directly, past the key filter, and the warning has the same
    // wording as readNumber's.
    QTest::newRow("pasted text") << ""
                                 << "12abc"
                                 << ""
                                 << ""
                                 << ""
                                 << "本次应收金额“12abc”不是有效的数值，请重新输入 ！";
    QTest::newRow("pasted minus") << ""
                                  << "-5"
                                  << ""
                                  << ""
                                  << ""
                                  << "本次应收金额不能是负数，请重新输入 。";
    // The due is valid but the pasted cash is negative.
    QTest::newRow("negative cash") << ""
                                   << "5"
                                   << ""
                                   << "-5"
                                   << ""
                                   << "实收现金不能是负数，请重新输入 。";
    // 0012's password is "123", so "12" fails.
    QTest::newRow("wrong password") << "0012"
                                    << "100"
                                    << ""
                                    << ""
                                    << "12"
                                    << "消费密码不正确，请重新输入 。";
    // 0013 has no password, yet any text typed in the field is refused.
    QTest::newRow("password where there is none") << "0013"
                                                  << "10"
                                                  << ""
                                                  << ""
                                                  << "1"
                                                  << "消费密码不正确，请重新输入 。";
    // Cash 10 would be short, but the wrong password is reported first and alone.
    QTest::newRow("cash short, password checked first") << "0012"
                                                        << "100"
                                                        << ""
                                                        << "10"
                                                        << "12"
                                                        << "消费密码不正确，请重新输入 。";
    // 0012 on 100 due: charged 75, card 50, so cash must reach 25; 24.99 falls one cent short.
    QTest::newRow("cash short") << "0012"
                                << "100"
                                << ""
                                << "24.99"
                                << "123" << shortPaid;
    // Without a card the whole 30 must be cash; 29.99 is short.
    QTest::newRow("cash short without card") << ""
                                             << "30"
                                             << ""
                                             << "29.99"
                                             << "" << shortPaid;
    // Every check passes; the confirmation is answered No.
    QTest::newRow("declined") << ""
                              << "30"
                              << ""
                              << ""
                              << ""
                              << "";
}

void TestAmountSale::checksInOrder() {
    QFETCH(QString, card);
    QFETCH(QString, due);
    QFETCH(QString, charged);
    QFETCH(QString, cash);
    QFETCH(QString, password);
    QFETCH(QString, message);
    Counter c;
    c.sell([&](QDialog& dlg) {
        if (!card.isEmpty())
            find(dlg, card);
        // Pasted texts pass the key filter.
        field(dlg, "YSje")->setText(due);
        // setText alone brings no key event; Shift supplies one without changing the text.
        QTest::keyClick(field(dlg, "YSje"), Qt::Key_Shift);
        if (!charged.isEmpty())
            field(dlg, "SSJe")->setText(charged);
        if (!cash.isEmpty())
            field(dlg, "SsXJ")->setText(cash);
        field(dlg, "XFMm")->setText(password);
        // Consumed only by a confirmation; rows refused earlier never use it.
        c.f.messages().answer(ui::Answer::No); // for the confirmation, when it comes
        pay(dlg);
        dlg.accept();
    });
    const QStringList texts = c.f.messages().texts();
    // An empty message means the first box is the confirmation; otherwise the refusal must be the
    // only box.
    if (message.isEmpty())
        QVERIFY(texts.value(0).startsWith("消费信息："));
    else
        QCOMPARE(texts, QStringList{message});
    // Every row, refused or declined, writes no sale, and 0012 keeps its 50.
    QCOMPARE(c.sales().rowCount(), 0);
    QCOMPARE(c.member("0012").value(0, "余额").toDouble(), 50.0);
}

void TestAmountSale::lookupRefusesLostThenMissing() {
    Counter c;
    c.sell([&](QDialog& dlg) {
        // A lost card is refused, its number is cleared and the focus goes back to the card field.
        find(dlg, "0014");
        QVERIFY(text(dlg, "HyIDedt").isEmpty());
        QCOMPARE(dlg.focusWidget(), field(dlg, "HyIDedt"));
        // An unknown card gives its own message and loads nothing.
        find(dlg, "9999");
        // Another status, a date long past and a category without a row: sold at factor 1.
        find(dlg, "0012");
        QCOMPARE(text(dlg, "ZK"), QString("0.75"));
        // Picked in place of that member: the category without a row sells at factor 1, not 0.75.
        shell::Subsystems::setMemberPicker(
            [](core::Session&, QWidget*, const QVector<qlonglong>&) { return QString("0015"); });
        child<QToolButton>(&dlg, "BtnOpenList")->click();
        QCOMPARE(text(dlg, "HyName"), QString("赵六"));
        QCOMPARE(text(dlg, "ZK"), QString("1"));
        // A lost card picked in place of a member leaves no member, not the other's fields.
        shell::Subsystems::setMemberPicker(
            [](core::Session&, QWidget*, const QVector<qlonglong>&) { return QString("0014"); });
        child<QToolButton>(&dlg, "BtnOpenList")->click();
        QVERIFY(text(dlg, "HyName").isEmpty());
        QVERIFY(field(dlg, "HyIDedt")->isEnabled());
        dlg.accept();
    });
    // The lost-card message comes twice, once typed and once picked, around the missing-card one.
    QCOMPARE(c.f.messages().texts(),
             (QStringList{"会员卡号【0014】处于挂失状态，不可用。", "会员卡号【9999】不存在，请重新输入 ！",
                          "会员卡号【0014】处于挂失状态，不可用。"}));
}

void TestAmountSale::settingsOfTheShop() {
    {
        // No points; the discount steps by hand and the points may be typed.
        Counter c("积分比率=0, ModiFy_Zk=1, ModiFy_Jf=1");
        c.sell([&](QDialog& dlg) {
            QCOMPARE(text(dlg, "Lb2"), QString("提示：本系统没有设置会员消费积分。"));
            QVERIFY(child<QWidget>(&dlg, "btnUp1")->isVisible());
            // Without a member no points can be typed.
            QVERIFY(field(dlg, "HDJf")->isReadOnly());
            find(dlg, "0012");
            QTest::keyClicks(field(dlg, "YSje"), "100");
            QCOMPARE(text(dlg, "HDJf"), QString("0"));
            // One step up turns 0.75 into 0.76, so 100 due charges 76.
            child<QToolButton>(&dlg, "btnUp1Up")->click();
            QCOMPARE(text(dlg, "ZK"), QString("0.76"));
            QCOMPARE(text(dlg, "SSJe"), QString("76"));
            // From the keyboard: the arrow keys step the factor, never past 1.
            field(dlg, "ZK")->setFocus();
            // Thirty steps from 0.76 would pass 1; the factor stops at 1, and one step down gives
            // 0.99, which charges 99.
            for (int i = 0; i < 30; ++i)
                QTest::keyClick(field(dlg, "ZK"), Qt::Key_Up);
            QCOMPARE(text(dlg, "ZK"), QString("1"));
            QTest::keyClick(field(dlg, "ZK"), Qt::Key_Down);
            QCOMPARE(text(dlg, "SSJe"), QString("99"));
            QVERIFY(!field(dlg, "HDJf")->isReadOnly());
            type(dlg, "HDJf", "2.5");
            field(dlg, "XFMm")->setText("123");
            // 2.5 points are refused before any answer is queued; the refusal is the last box
            // shown.
            pay(dlg);
            QCOMPARE(c.f.messages().lastText(), QString("消费获得积分必须是整数，请核对。"));
            type(dlg, "HDJf", "5");
            c.f.messages().answer(ui::Answer::Yes);
            pay(dlg);
            dlg.accept();
        });
        // The typed 5 points are stored as they are: 100 + 5 = 105.
        QCOMPARE(c.member("0012").value(0, "积分").toDouble(), 105.0);
        QCOMPARE(c.sales().value(0, "获得积分").toDouble(), 5.0);
    }
    {
        // Without the switches the factor is fixed and the points computed.
        Counter c;
        c.sell([&](QDialog& dlg) {
            // Without the settings the stepper is hidden, points are read-only and the Up key
            // leaves 0.75.
            QVERIFY(!child<QWidget>(&dlg, "btnUp1")->isVisible());
            find(dlg, "0012");
            QVERIFY(field(dlg, "HDJf")->isReadOnly());
            field(dlg, "ZK")->setFocus();
            QTest::keyClick(field(dlg, "ZK"), Qt::Key_Up);
            QCOMPARE(text(dlg, "ZK"), QString("0.75"));
            dlg.accept();
        });
    }
    {
        // At a factor of 0 nothing is charged, whatever is due; the discount still follows the due,
        // as the receipt prints it.
        Counter c("ModiFy_Zk=1");
        c.sell([&](QDialog& dlg) {
            find(dlg, "0012");
            field(dlg, "ZK")->setFocus();
            // 75 steps of 0.01 bring 0.75 to 0; the rest change nothing.
            for (int i = 0; i < 80; ++i)
                QTest::keyClick(field(dlg, "ZK"), Qt::Key_Down);
            QCOMPARE(text(dlg, "ZK"), QString("0"));
            type(dlg, "YSje", "100");
            // At factor 0, 100 due charges 0, so the whole 100 is discount and 0 points are
            // earned.
            QCOMPARE(sums(dlg), (QStringList{"0", "0", "0", "100", "0", "0"}));
            type(dlg, "YSje", "50");
            QCOMPARE(text(dlg, "LbYhJE"), QString("50"));
            dlg.accept();
        });
    }
}

void TestAmountSale::failedRecordLeavesMemberUnchanged() {
    Counter c;
    // Every insert into DealJlb fails with the text "DealJlb refused".
    refuseWrites(c.f.db(), "refuse", "insert", "DealJlb", "DealJlb refused");
    c.sell([&](QDialog& dlg) {
        find(dlg, "0013");
        QTest::keyClicks(field(dlg, "YSje"), "100");
        c.f.messages().answer(ui::Answer::Yes);
        pay(dlg);
        // The sale stays on screen to be tried again.
        QCOMPARE(text(dlg, "HyName"), QString("李四"));
        dlg.accept();
    });
    // The database's own error text is the last box shown.
    QCOMPARE(c.f.messages().lastText(), QString("DealJlb refused"));
    // The balance and points stay 200 and 100: the member is left as it was when the sale record
    // could not be written.
    QCOMPARE(c.member("0013").value(0, "余额").toDouble(), 200.0);
    QCOMPARE(c.member("0013").value(0, "积分").toDouble(), 100.0);
    QCOMPARE(c.sales().rowCount(), 0);
    // A sale that failed prints no receipt.
    QVERIFY(test::receiptPdfs().isEmpty());
}

void TestAmountSale::balanceSpentElsewhereIsRefused() {
    Counter c;
    c.sell([&](QDialog& dlg) {
        find(dlg, "0013");
        // 150 due fits the 200 the dialog read at lookup.
        QTest::keyClicks(field(dlg, "YSje"), "150");
        // Another till spends from the card meanwhile.
        core::Query(c.f.db(), "update Member set 余额=100 where 会员卡号='0013'").exec();
        c.f.messages().answer(ui::Answer::Yes);
        // The balance is now 100, below 150, so the payment is refused and the 100 stays.
        pay(dlg);
        dlg.accept();
    });
    QCOMPARE(c.f.messages().lastText(),
             QString("支付失败\r\r会员卡内余额已变动，不足以扣除本次金额，请重新刷卡。"));
    QCOMPARE(c.member("0013").value(0, "余额").toDouble(), 100.0);
    QCOMPARE(c.sales().rowCount(), 0);
}

// Deleted at another till after the lookup: the error box names the card, nothing is written.
void TestAmountSale::memberDeletedMeanwhileWritesNothing() {
    Counter c;
    c.sell([&](QDialog& dlg) {
        find(dlg, "0013");
        QTest::keyClicks(field(dlg, "YSje"), "50");
        // The row is deleted between the lookup and pay.
        core::Query(c.f.db(), "delete from Member where 会员卡号='0013'").exec();
        c.f.messages().answer(ui::Answer::Yes);
        pay(dlg);
        dlg.accept();
    });
    QCOMPARE(c.f.messages().lastText(), QString("会员卡号【0013】已不存在。"));
    // The box uses the error icon, not a notice.
    QCOMPARE(c.f.messages().shown().last().icon, ui::Icon::Error);
    QCOMPARE(c.sales().rowCount(), 0);
    QVERIFY(test::receiptPdfs().isEmpty());
}

void TestAmountSale::missingTemplateKeepsTheSale() {
    Counter c;
    // The template of this kind of receipt is gone before the sale.
    QFile::remove(consumption::templatePath(core::ReceiptKind::ByAmount));
    c.sell([&](QDialog& dlg) {
        // An exact cash payment of a discounted amount: 0.88 × 33.3 = 29.304.
        core::Query(c.f.db(), "update Member set 余额=0, 分类名称='银卡' where 会员卡号='0013'").exec();
        find(dlg, "0013");
        QTest::keyClicks(field(dlg, "YSje"), "33.3");
        // Discount 33.3 - 29.304 = 3.996, points 29.304 / 10 shown as 2; with nothing on the card
        // all of it is cash.
        QCOMPARE(sums(dlg), (QStringList{"29.304", "0", "29.304", "3.996", "2", "0"}));
        c.f.messages().answer(ui::Answer::Yes);
        pay(dlg);
        dlg.accept();
    });
    const QStringList texts = c.f.messages().texts();
    // The first box is the confirmation; the missing-template message comes before the success
    // one, and the sale is still stored.
    QCOMPARE(texts.mid(1), (QStringList{"消费方式1打印模板文件<DealReport1.rmf>不存在，请联系软件作者！",
                                        "支付成功。\r\r点击【确定】进行下一位会员操作。"}));
    QCOMPARE(c.sales().rowCount(), 1);
    QCOMPARE(c.sales().value(0, "实收现金").toDouble(), 29.304);
}

void TestAmountSale::escapeAsksThenResets() {
    Counter c;
    c.sell([&](QDialog& dlg) {
        find(dlg, "0013");
        QTest::keyClicks(field(dlg, "YSje"), "10");
        // Escape asks first; No keeps the member loaded.
        c.f.messages().answer(ui::Answer::No);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(text(dlg, "HyName"), QString("李四"));
        c.f.messages().answer(ui::Answer::Yes);
        // Yes clears the member and puts the focus on the card field while the dialog stays open.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(text(dlg, "HyName").isEmpty());
        QCOMPARE(dlg.focusWidget(), field(dlg, "HyIDedt"));
        QVERIFY(dlg.isVisible());
        dlg.accept();
    });
    // The same question both times, one per Escape.
    QCOMPARE(c.f.messages().texts(), (QStringList{"确定要重新刷卡吗？ ", "确定要重新刷卡吗？ "}));
    QCOMPARE(c.sales().rowCount(), 0);
}

// A card holding 100 pays 3 × 33.3: the 0.1 left shows as 0.1 and pays the card down to exactly
// 0. A file that already holds the binary noise of such sums (0.100000000000009) reads the same.
void TestAmountSale::balanceExactToTheLastCent() {
    Counter c;
    // 0021 starts with a balance that already holds the binary noise of a sum.
    c.addMember("0020", "钱七", "普通会员", 100, "Y", "");
    c.addMember("0021", "孙八", "普通会员", 0.100000000000009, "Y", "");
    c.sell([&](QDialog& dlg) {
        child<QCheckBox>(&dlg, "Print_FLag2")->setChecked(false);
        // Three sales of 33.3 leave 100 - 99.9 = 0.1 on 0020.
        for (int i = 0; i < 3; ++i) {
            find(dlg, "0020");
            QTest::keyClicks(field(dlg, "YSje"), "33.3");
            c.f.messages().answer(ui::Answer::Yes);
            pay(dlg);
        }
        for (const char* card : {"0020", "0021"}) {
            find(dlg, card);
            // Both cards must show exactly 0.1, the noisy one included.
            QCOMPARE(text(dlg, "HYYe"), QString("0.1"));
            QTest::keyClicks(field(dlg, "YSje"), "0.1");
            QCOMPARE(sums(dlg), (QStringList{"0.1", "0.1", "0", "0", "0", "0"}));
            c.f.messages().clear();
            c.f.messages().answer(ui::Answer::Yes);
            pay(dlg);
            // The confirmation must show 0.1 from the card and 0 cash, with no leftover from the
            // binary sum.
            QCOMPARE(
                c.f.messages().texts().value(0),
                QString("消费信息：\r实收金额：0.1元\r扣除卡内金额：0.1元\r实收现金：0元\r找零金额：0元\r\r"
                        "请确认以上消费信息，确定要支付请点[是]，放弃支付请点[否]"));
            // Looked up again, the card shows 0.
            find(dlg, card);
            QCOMPARE(text(dlg, "HYYe"), QString("0"));
            // No field or label may show a minus sign, such as a "-0" or a tiny negative left by
            // the sums.
            for (const QLineEdit* e : dlg.findChildren<QLineEdit*>())
                QVERIFY2(!e->text().contains('-'), qPrintable(e->objectName() + "=" + e->text()));
            for (const char* label : {"LbYhJE", "LbZLJe"})
                QVERIFY2(!text(dlg, label).contains('-'), label);
            c.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&dlg, "Btn_SK")->click();
        }
        dlg.accept();
    });
    // Both stored balances must compare equal to 0.0, not merely round to it.
    for (const char* card : {"0020", "0021"}) {
        const QVariant balance = c.member(card).value(0, "余额");
        QVERIFY2(balance.toDouble() == 0.0, qPrintable(balance.toString()));
    }
    const core::RecordSet rows =
        core::Query(c.f.db(), "select 扣卡金额, 实收金额 from DealJlb order by ID").open();
    // Three sales of 33.3, then the two sales of 0.1, in ID order; rows 3 and 4 are the 0.1 sales.
    QCOMPARE(rows.rowCount(), 5);
    QCOMPARE(rows.value(0, 0).toDouble(), 33.3);
    for (int r : {3, 4})
        QCOMPARE((QList<double>{rows.value(r, 0).toDouble(), rows.value(r, 1).toDouble()}),
                 (QList<double>{0.1, 0.1}));
}

QTEST_MAIN(TestAmountSale)
#include "tst_amountsale.moc"
