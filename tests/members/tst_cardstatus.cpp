/*
 * Tests the member page's card status actions on the main window: report loss, cancel loss and
 * card replacement. Each test seeds three members, logs in as the administrator and switches to
 * the members page. It then presses the buttons, answering questions through the fixture's queued
 * answers, and runs the replacement dialog as a queued modal step. Results are read from the
 * Member table's 会员状态, from history rows counted by 会员卡号, from the recorded messages and from the
 * grid's current row. Replacement has to move the member and all its history to the new number as
 * one unit: refusals, failures and exit must leave both unchanged.
 */
#include "MemberFixture.h"
#include "core/Password.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>

using namespace test;

namespace {

void addMembers(core::Database& db) {
    // 0012 carries a balance, points, a count and a password hash, so the replacement test can
    // check that every column but the number moves over unchanged.
    addMember(db, {{"会员卡号", "0012"},
                   {"姓名", "张三"},
                   {"拼音", "zs"},
                   {"性别", "男"},
                   {"余额", 12.5},
                   {"积分", 30},
                   {"次数", 4},
                   {"分类名称", "VIP"},
                   {"密码", core::hashPassword("123")}});
    addMember(db, {{"会员卡号", "1001"}, {"姓名", "李四"}, {"拼音", "ls"}, {"性别", "女"}});
    // A200 has upper case, so replaceRefusals can type it in lower case.
    addMember(db, {{"会员卡号", "A200"}, {"姓名", "Bob"}, {"拼音", "Bob"}, {"性别", "男"}});
}

QTableView* grid(const QObject* main) {
    return child<QTableView>(main, "Dg1");
}

QString currentCard(const QObject* main) {
    const QModelIndex i = grid(main)->currentIndex();
    // Column 1 of the grid holds the card number. The result is empty when no row is current.
    return i.isValid() ? grid(main)->model()->index(i.row(), 1).data().toString() : QString();
}

QString currentStatusText(const QObject* main) {
    const QModelIndex i = grid(main)->currentIndex();
    // Column 0 holds the status as text: in these tests L shows as 已挂失,被锁定 and Y as 有效.
    return grid(main)->model()->index(i.row(), 0).data().toString();
}

// Shows only the member with this card on the member page.
void showOnly(const QObject* main, const QString& card) {
    // The search uses the first list entry and the HyGL_Rgb1_Jq radio button with the card number
    // as the name. Callers check that this leaves a single row.
    child<QComboBox>(main, "HyGL_CbList")->setCurrentIndex(0);
    child<QRadioButton>(main, "HyGL_Rgb1_Jq")->click();
    child<QLineEdit>(main, "HyGL_Hymc")->setText(card);
    click(main, "Btn_HyGLCx");
}

QString state(core::Database& db, const QString& card) {
    // The raw status code, Y or L in these tests.
    return memberRow(db, card).text(0, "会员状态");
}

} // namespace

class TestCardStatus : public QObject {
    Q_OBJECT
private slots:
    void reportAndCancelLoss_data();
    void reportAndCancelLoss();
    void lossQuestionAnsweredNo();
    void replaceMovesMemberAndHistory();
    void replaceRefusals_data();
    void replaceRefusals();
    void replaceFailureChangesNothing();
    void replaceOfAMemberDeletedMeanwhile();
    void replaceStoresTheNumberTrimmed();
    void replaceExitWritesNothing();
};

void TestCardStatus::reportAndCancelLoss_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("texts");
    const QStringList lossTexts{"会员卡号【1001】将被挂失，是否要执行挂失操作？ ",
                                "会员卡号【1001】挂失成功。"};
    const QStringList cancelTexts{"确认对会员卡号【1001】取消挂失吗？ ",
                                  "会员卡号【1001】取消挂失成功，账号可以正常使用。"};
    // Reporting a card that is already lost, and cancelling on a valid or empty status, still ask
    // and report success. In every cancel row the status ends at Y.
    QTest::newRow("report loss") << "BtnHyID_GS"
                                 << "Y"
                                 << "L"
                                 << "已挂失,被锁定" << lossTexts;
    QTest::newRow("report loss again") << "BtnHyID_GS"
                                       << "L"
                                       << "L"
                                       << "已挂失,被锁定" << lossTexts;
    QTest::newRow("cancel loss") << "BtnHyID_QxGS"
                                 << "L"
                                 << "Y"
                                 << "有效" << cancelTexts;
    QTest::newRow("cancel loss on a valid card") << "BtnHyID_QxGS"
                                                 << "Y"
                                                 << "Y"
                                                 << "有效" << cancelTexts;
    QTest::newRow("cancel loss on an unknown state") << "BtnHyID_QxGS"
                                                     << ""
                                                     << "Y"
                                                     << "有效" << cancelTexts;
}

void TestCardStatus::reportAndCancelLoss() {
    QFETCH(QString, button);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, shown);
    QFETCH(QStringList, texts);
    Fixture f;
    MembersInstalled installed;
    addMembers(f.db());
    // The status is written before login so that the page loads with it.
    core::Query(f.db(), "update Member set 会员状态=:s where 会员卡号='1001'").bind(":s", before).exec();
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    showOnly(main.get(), "1001");
    QCOMPARE(grid(main.get())->model()->rowCount(), 1);

    // This answer goes to the question the button raises.
    f.messages().answer(ui::Answer::Yes);
    click(main.get(), button);

    QCOMPARE(f.messages().texts(), texts);
    QCOMPARE(f.messages().shown().first().caption, QString("询问"));
    QCOMPARE(f.messages().shown().last().caption, QString("提示"));
    QCOMPARE(state(f.db(), "1001"), after);
    // The other member must keep its status.
    QCOMPARE(state(f.db(), "0012"), QString("Y"));
    // Back to the full list, on the member just changed.
    QCOMPARE(grid(main.get())->model()->rowCount(), 3);
    QCOMPARE(currentCard(main.get()), QString("1001"));
    QCOMPARE(currentStatusText(main.get()), shown);
}

void TestCardStatus::lossQuestionAnsweredNo() {
    Fixture f;
    MembersInstalled installed;
    addMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    showOnly(main.get(), "1001");

    // Answering No shows nothing after the question, writes nothing and leaves the filtered list
    // of one row as it was.
    f.messages().answer(ui::Answer::No);
    click(main.get(), "BtnHyID_GS");

    QCOMPARE(f.messages().shown().size(), 1);
    QCOMPARE(state(f.db(), "1001"), QString("Y"));
    QCOMPARE(grid(main.get())->model()->rowCount(), 1);
}

void TestCardStatus::replaceMovesMemberAndHistory() {
    Fixture f;
    MembersInstalled installed;
    addMembers(f.db());
    // 0012 gets two sets of history and 1001 one, so the move can be told apart from the untouched
    // member. 0012 is also marked lost to show that the state travels with it.
    addHistory(f.db(), "0012", "S1");
    addHistory(f.db(), "0012", "S2");
    addHistory(f.db(), "1001", "S3");
    core::Query(f.db(), "update Member set 会员状态='L' where 会员卡号='0012'").exec();
    // A snapshot of the old row, taken before anything can change it.
    const core::RecordSet before = memberRow(f.db(), "0012");
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    // 0012 is the current row when the page opens, so the replace button acts on it.
    QCOMPARE(currentCard(main.get()), QString("0012"));

    f.modals().then([](QDialog& dlg) {
        QCOMPARE(dlg.windowTitle(), QString("会员换卡"));
        // The dialog shows the current member's number, name, balance, points and count, and puts
        // focus on the new number.
        QCOMPARE(child<QLineEdit>(&dlg, "MemberID")->text(), QString("0012"));
        QCOMPARE(child<QLineEdit>(&dlg, "HyName")->text(), QString("张三"));
        QCOMPARE(child<QLineEdit>(&dlg, "Ye")->text(), QString("12.5"));
        QCOMPARE(child<QLineEdit>(&dlg, "Jf")->text(), QString("30"));
        QCOMPARE(child<QLineEdit>(&dlg, "XfTimes")->text(), QString("4"));
        QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, "NewID"));
        // A card reader types the number and Enter: that completes the replacement.
        typeInto(&dlg, "NewID", "8888");
        QTest::keyClick(child<QLineEdit>(&dlg, "NewID"), Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
    });
    click(main.get(), "BtnHyID_HK");

    QVERIFY(f.modals().finished());
    QCOMPARE(f.messages().texts(), QStringList{"会员换卡成功，新会员卡号为：【8888】。"});
    QVERIFY(memberRow(f.db(), "0012").isEmpty());
    const core::RecordSet after = memberRow(f.db(), "8888");
    QCOMPARE(after.rowCount(), 1);
    // Everything but the number stays, the lost state included.
    for (const QString& column : before.columns())
        if (column != "会员卡号")
            QCOMPARE(after.value(0, column), before.value(0, column));
    QCOMPARE(after.text(0, "会员状态"), QString("L"));
    // Both sets of history move to 8888, and the single set of 1001 stays where it is.
    for (const char* table : {"DealJlb", "ChargeJlb", "BonusDhb"}) {
        QCOMPARE(historyRows(f.db(), table, "8888"), 2);
        QCOMPARE(historyRows(f.db(), table, "0012"), 0);
        QCOMPARE(historyRows(f.db(), table, "1001"), 1);
    }
    // The grid follows the member to its new number, which still shows as lost.
    QCOMPARE(currentCard(main.get()), QString("8888"));
    QCOMPARE(currentStatusText(main.get()), QString("已挂失,被锁定"));
}

void TestCardStatus::replaceRefusals_data() {
    QTest::addColumn<QString>("newCard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    const QString inUse = "当前会员卡号已被使用，请输入新卡号 ！";
    // Empty or blank input gets a question-icon prompt. A number in use, including the member's
    // own, a case-only match (a200 against A200) or one with blanks around it, gets a warning.
    // Both use the caption 提示.
    QTest::newRow("empty") << ""
                           << "请输入新的会员卡号。" << int(ui::Icon::Question);
    QTest::newRow("blanks") << "   "
                            << "请输入新的会员卡号。" << int(ui::Icon::Question);
    QTest::newRow("own number") << "0012" << inUse << int(ui::Icon::Warning);
    QTest::newRow("another member's number") << "1001" << inUse << int(ui::Icon::Warning);
    QTest::newRow("another number in other case") << "a200" << inUse << int(ui::Icon::Warning);
    QTest::newRow("another number with blanks around") << " 1001 " << inUse << int(ui::Icon::Warning);
}

void TestCardStatus::replaceRefusals() {
    QFETCH(QString, newCard);
    QFETCH(QString, text);
    QFETCH(int, icon);
    Fixture f;
    MembersInstalled installed;
    addMembers(f.db());
    addHistory(f.db(), "0012", "S1");
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);

    f.modals().then([&](QDialog& dlg) {
        typeInto(&dlg, "NewID", newCard);
        click(&dlg, "BtnSave_Hy");
        // A refusal keeps the dialog open with focus back on the new number.
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, "NewID"));
    });
    click(main.get(), "BtnHyID_HK");

    QCOMPARE(f.messages().texts(), QStringList{text});
    QCOMPARE(f.messages().shown().first().caption, QString("提示"));
    QCOMPARE(int(f.messages().shown().first().icon), icon);
    QCOMPARE(memberRow(f.db(), "0012").rowCount(), 1);
    QCOMPARE(historyRows(f.db(), "DealJlb", "0012"), 1);
    // Nothing is written: the old row and its history stay and Member still has three rows.
    QCOMPARE(core::Query(f.db(), "select * from Member").open().rowCount(), 3);
}

// Deleted at another till while the dialog was open: the replacement fails as any other failure
// does, and writes nothing.
void TestCardStatus::replaceOfAMemberDeletedMeanwhile() {
    Fixture f;
    MembersInstalled installed;
    addMembers(f.db());
    addHistory(f.db(), "0012", "S1");
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    f.modals().then([&](QDialog& dlg) {
        // The member is deleted straight in the database while the dialog is open, which stands
        // for another till.
        core::Query(f.db(), "delete from Member where 会员卡号='0012'").exec();
        typeInto(&dlg, "NewID", "8888");
        click(&dlg, "BtnSave_Hy");
        QVERIFY(dlg.isVisible());
        // The failed save leaves the dialog open, so the step closes it.
        dlg.reject();
    });
    click(main.get(), "BtnHyID_HK");
    QCOMPARE(f.messages().texts(), QStringList{"会员换卡失败。"});
    QVERIFY(memberRow(f.db(), "8888").isEmpty());
    QCOMPARE(historyRows(f.db(), "DealJlb", "0012"), 1);
    QCOMPARE(historyRows(f.db(), "DealJlb", "8888"), 0);
}

void TestCardStatus::replaceFailureChangesNothing() {
    Fixture f;
    MembersInstalled installed;
    addMembers(f.db());
    addHistory(f.db(), "0012", "S1");
    // The last of the four writes fails: the three before it must be undone.
    refuseWrites(f.db(), "refuse", "update", "DealJlb", "no");
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);

    f.modals().then([&](QDialog& dlg) {
        typeInto(&dlg, "NewID", "8888");
        click(&dlg, "BtnSave_Hy");
        QVERIFY(dlg.isVisible());
        // After the failure no row moved: the member and each history table stay under 0012.
        QCOMPARE(f.messages().texts(), QStringList{"会员换卡失败。"});
        QVERIFY(memberRow(f.db(), "8888").isEmpty());
        QCOMPARE(memberRow(f.db(), "0012").rowCount(), 1);
        for (const char* table : {"DealJlb", "ChargeJlb", "BonusDhb"}) {
            QCOMPARE(historyRows(f.db(), table, "0012"), 1);
            QCOMPARE(historyRows(f.db(), table, "8888"), 0);
        }
        // The dialog stays for another try, which succeeds once the store accepts the writes.
        allowWrites(f.db(), "refuse", "DealJlb");
        click(&dlg, "BtnSave_Hy");
        QVERIFY(!dlg.isVisible());
    });
    click(main.get(), "BtnHyID_HK");

    // Other messages came before, so only the last one is compared.
    QCOMPARE(f.messages().lastText(), QString("会员换卡成功，新会员卡号为：【8888】。"));
    for (const char* table : {"DealJlb", "ChargeJlb", "BonusDhb"})
        QCOMPARE(historyRows(f.db(), table, "8888"), 1);
}

void TestCardStatus::replaceStoresTheNumberTrimmed() {
    Fixture f;
    MembersInstalled installed;
    addMembers(f.db());
    addHistory(f.db(), "0012", "S1");
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);

    f.modals().then([](QDialog& dlg) {
        // Blanks around the new number are trimmed before it is stored and before it appears in
        // the message.
        typeInto(&dlg, "NewID", " 8888 ");
        click(&dlg, "BtnSave_Hy");
    });
    click(main.get(), "BtnHyID_HK");

    QCOMPARE(f.messages().texts(), QStringList{"会员换卡成功，新会员卡号为：【8888】。"});
    QCOMPARE(memberRow(f.db(), "8888").rowCount(), 1);
    QCOMPARE(historyRows(f.db(), "DealJlb", "8888"), 1);
}

void TestCardStatus::replaceExitWritesNothing() {
    Fixture f;
    MembersInstalled installed;
    addMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);

    f.modals().then([](QDialog& dlg) {
        typeInto(&dlg, "NewID", "8888");
        // Exit closes the dialog without saving, even with a new number typed, and shows no
        // message.
        click(&dlg, "BtnExit");
        QVERIFY(!dlg.isVisible());
    });
    click(main.get(), "BtnHyID_HK");

    QVERIFY(f.messages().shown().isEmpty());
    QCOMPARE(memberRow(f.db(), "0012").rowCount(), 1);
    QVERIFY(memberRow(f.db(), "8888").isEmpty());
}

QTEST_MAIN(TestCardStatus)
#include "tst_cardstatus.moc"
