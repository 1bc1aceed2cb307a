/*
 * Drives the member page of the main window as an operator would. Each slot builds its own
 * Fixture, logs in and switches to Page::Members, then works the query combo, match-mode radio
 * buttons, text field and buttons through their object names. It then checks the grid Dg1, the
 * count label ListAllHY, the messages the fixture recorded and the rows left in the database. The
 * helpers read the card number from grid column 1, since column 0 holds the status. Slots cover
 * queries, initials with more than one reading, grid formatting, the menu entry, reset, keys,
 * export checks, refused permissions, new members and deletes.
 */
#include "MemberFixture.h"
#include "members/TFrm_MemberPage.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using namespace test;

namespace {

// Four members in table order; phones and categories chosen so that each query column has
// members that start with, equal, merely contain and miss the searched text.
void addQueryMembers(core::Database& db) {
    // 0012 is the only member given a balance (12.5), shown as ￥12.50; the others show ￥0.00.
    addMember(db, {{"会员卡号", "0012"},
                   {"姓名", "张三"},
                   {"拼音", "zs"},
                   {"性别", "男"},
                   {"分类名称", "普通会员"},
                   {"电话", "010-5566"},
                   {"手机", "13800000001"},
                   {"QQ", "12345"},
                   {"余额", 12.5},
                   {"会员状态", "Y"}});
    // Status L is the one that displays as lost and locked; its QQ 123 is a prefix of 0012's
    // 12345.
    addMember(db, {{"会员卡号", "1001"},
                   {"姓名", "李四"},
                   {"拼音", "ls"},
                   {"性别", "女"},
                   {"分类名称", "VIP"},
                   {"电话", "020-7788"},
                   {"手机", "13900000002"},
                   {"QQ", "123"},
                   {"会员状态", "L"}});
    // A100 is the only card with a letter and the only explicitly empty status, and its category
    // vip differs from 1001's VIP only by case.
    addMember(db, {{"会员卡号", "A100"},
                   {"姓名", "Alice"},
                   {"拼音", "Alice"},
                   {"性别", "女"},
                   {"分类名称", "vip"},
                   {"电话", "0100"},
                   {"手机", "13800000003"},
                   {"会员状态", ""}});
    // 0099 has no status and no QQ, and its phone is empty, so an exact search for an empty phone
    // finds only it.
    addMember(db, {{"会员卡号", "0099"},
                   {"姓名", "王五"},
                   {"拼音", "ww"},
                   {"性别", "男"},
                   {"分类名称", "普通会员"},
                   {"电话", ""},
                   {"手机", "15000000004"}});
}

QTableView* grid(const QObject* main) {
    return child<QTableView>(main, "Dg1");
}

// Reads column 1, the card number; column 0 holds the status.
QStringList shownCards(const QObject* main) {
    QAbstractItemModel* m = grid(main)->model();
    QStringList cards;
    for (int r = 0; r < m->rowCount(); ++r)
        cards << m->index(r, 1).data().toString();
    return cards;
}

// Empty when no row is current.
QString currentCard(const QObject* main) {
    const QModelIndex i = grid(main)->currentIndex();
    return i.isValid() ? grid(main)->model()->index(i.row(), 1).data().toString() : QString();
}

// Sets column and match mode before typing; clearing the field first keeps text from an earlier
// query out of this one.
void runQuery(const QObject* main, int column, bool exact, const QString& text) {
    child<QComboBox>(main, "HyGL_CbList")->setCurrentIndex(column);
    child<QRadioButton>(main, exact ? "HyGL_Rgb1_Jq" : "HyGL_Rgb1_Mh")->click();
    child<QLineEdit>(main, "HyGL_Hymc")->clear();
    typeInto(main, "HyGL_Hymc", text);
    click(main, "Btn_HyGLCx");
}

} // namespace

class TestMemberPage : public QObject {
    Q_OBJECT
private slots:
    void query_data();
    void query();
    void initialsFindEveryReadingOfASurname_data();
    void initialsFindEveryReadingOfASurname();
    void gridShowsStatusAndMoney();
    void menuEntryResetsAndListsAll();
    void resetEmptiesTheListAndDisablesRowButtons();
    void keysOfTheQueryFields();
    void matchModeLabel();
    void exportChecks_data();
    void exportChecks();
    void refusedButtonsDoNothing_data();
    void refusedButtonsDoNothing();
    void newMemberFromToolbarAndPage();
    void deleteRemovesTheMemberWithItsHistory();
    void deleteKeepsEverythingWhenAWriteFails();
    void deleteAnsweredNoKeepsEverything();
    void deleteNamesWhatTheMemberStillHas_data();
    void deleteNamesWhatTheMemberStillHas();
};

void TestMemberPage::query_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cards");
    // The whole table in its order, expected where a search matches every member.
    const QStringList all{"0012", "1001", "A100", "0099"};
    // Prefix, not contains: 1001 holds 00 but does not start with it.
    QTest::newRow("card starts with 00, not contains") << 0 << false << "00" << QStringList{"0012", "0099"};
    QTest::newRow("card equals") << 0 << true << "0012" << QStringList{"0012"};
    // Exact mode compares the whole value, so 00 equals no card.
    QTest::newRow("card equals needs all of it") << 0 << true << "00" << QStringList{};
    QTest::newRow("card prefix ignores case") << 0 << false << "a1" << QStringList{"A100"};
    QTest::newRow("card equal ignores case") << 0 << true << "a100" << QStringList{"A100"};
    QTest::newRow("initials prefix ignores case") << 1 << false << "Z" << QStringList{"0012"};
    QTest::newRow("initials equal ignores case") << 1 << true << "LS" << QStringList{"1001"};
    QTest::newRow("name prefix") << 2 << false << "张" << QStringList{"0012"};
    QTest::newRow("name equal ignores case") << 2 << true << "ALICE" << QStringList{"A100"};
    // Exact and case-ignoring, so VIP and vip both match.
    QTest::newRow("category equal ignores case") << 3 << true << "VIP" << QStringList{"1001", "A100"};
    QTest::newRow("sex equal") << 4 << true << "女" << QStringList{"1001", "A100"};
    QTest::newRow("phone prefix") << 5 << false << "010" << QStringList{"0012", "A100"};
    QTest::newRow("empty prefix lists every value, empty included") << 5 << false << "" << all;
    // Exact on empty text finds only the member whose phone is stored empty.
    QTest::newRow("empty equal lists the empty ones") << 5 << true << "" << QStringList{"0099"};
    QTest::newRow("mobile prefix") << 6 << false << "138" << QStringList{"0012", "A100"};
    QTest::newRow("QQ equal") << 7 << true << "123" << QStringList{"1001"};
    // 0099 has no QQ, so neither QQ search can reach it; exact 123 leaves out 12345.
    QTest::newRow("QQ prefix") << 7 << false << "123" << QStringList{"0012", "1001"};
    QTest::newRow("nothing found") << 2 << false << "赵" << QStringList{};
    // The wildcards an operator types keep their meaning.
    QTest::newRow("typed underscore is a wildcard")
        << 0 << false << "_0" << QStringList{"0012", "1001", "0099"};
    // A lone quote must run as text, matching no name and raising no message.
    QTest::newRow("quote is only text") << 2 << false << "'" << QStringList{};
}

void TestMemberPage::query() {
    QFETCH(int, column);
    QFETCH(bool, exact);
    QFETCH(QString, text);
    QFETCH(QStringList, cards);
    Fixture f;
    MembersInstalled installed;
    addQueryMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);

    runQuery(main.get(), column, exact, text);

    QCOMPARE(shownCards(main.get()), cards);
    QCOMPARE(child<QLabel>(main.get(), "ListAllHY")->text(), QString("共有会员记录：%1").arg(cards.size()));
    // Edit is enabled only when the result has rows.
    QCOMPARE(child<QPushButton>(main.get(), "BtnEdit_Hy")->isEnabled(), !cards.isEmpty());
    // A failing query would surface as a message; none may appear, not even for the quote.
    QVERIFY(f.messages().shown().isEmpty());
}

void TestMemberPage::initialsFindEveryReadingOfASurname_data() {
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cards");
    // Each row searches the initials column for the four members the test adds: 0201 单田芳 dtf, 0202
    // 曾志伟 zzw, 0203 沈腾 st and 0204 孙单 sd.
    QTest::newRow("stored reading") << false << "dtf" << QStringList{"0201"};
    QTest::newRow("surname's other reading") << false << "stf" << QStringList{"0201"};
    QTest::newRow("other reading, other case") << false << "STF" << QStringList{"0201"};
    // s matches 0203 and 0204 through their stored initials and 0201 through the other reading of
    // its first character; 0202 gives no s.
    QTest::newRow("one letter, both kinds") << false << "s" << QStringList{"0201", "0203", "0204"};
    QTest::newRow("stored under the surname's reading") << false << "ct" << QStringList{"0203"};
    QTest::newRow("exact, other reading") << true << "czw" << QStringList{"0202"};
    // In exact mode a prefix of czw is not enough.
    QTest::newRow("exact needs all of it") << true << "cz" << QStringList{};
    QTest::newRow("no reading of that surname") << false << "xtf" << QStringList{};
    QTest::newRow("单 not first: its stored initials only") << false << "sd" << QStringList{"0204"};
    // dt matches only 0201's stored dtf; 0204's sd gets no other reading from 孙.
    QTest::newRow("no other reading of 孙") << false << "dt" << QStringList{"0201"};
}

void TestMemberPage::initialsFindEveryReadingOfASurname() {
    QFETCH(bool, exact);
    QFETCH(QString, text);
    QFETCH(QStringList, cards);
    Fixture f;
    MembersInstalled installed;
    addMember(f.db(), "0201", "单田芳", "dtf");
    addMember(f.db(), "0202", "曾志伟", "zzw");
    addMember(f.db(), "0203", "沈腾", "st"); // 沈 stored as shen, also read chen
    addMember(f.db(), "0204", "孙单", "sd"); // 单 read otherwise only as a surname
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    // Column 1 of the combo is the initials field.
    runQuery(main.get(), 1, exact, text);
    QCOMPARE(shownCards(main.get()), cards);
    QCOMPARE(child<QLabel>(main.get(), "ListAllHY")->text(), QString("共有会员记录：%1").arg(cards.size()));
}

void TestMemberPage::gridShowsStatusAndMoney() {
    Fixture f;
    MembersInstalled installed;
    addQueryMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);

    QAbstractItemModel* m = grid(main.get())->model();
    // Thirteen columns with status first and card second, which is why the helpers read column 1.
    QCOMPARE(m->columnCount(), 13);
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"会员状态", "会员卡号", "会员姓名", "会员分类", "余额", "剩余消费次数",
                                  "积分", "性别", "电话", "手机", "证件号", "生日", "登记日期"}));
    // Status codes show as text: Y, L and an empty status each map to their own display.
    QCOMPARE(m->index(0, 0).data().toString(), QString("有效"));
    QCOMPARE(m->index(1, 0).data().toString(), QString("已挂失,被锁定"));
    QCOMPARE(m->index(2, 0).data().toString(), QString());
    // Money shows with ￥ and two decimals; a member stored without a balance shows ￥0.00.
    QCOMPARE(m->index(0, 4).data().toString(), QString("￥12.50"));
    QCOMPARE(m->index(1, 4).data().toString(), QString("￥0.00"));
}

void TestMemberPage::menuEntryResetsAndListsAll() {
    Fixture f;
    MembersInstalled installed;
    addQueryMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    runQuery(main.get(), 4, true, "女");
    QCOMPARE(shownCards(main.get()).size(), 2);

    // The menu action must undo the earlier query's choices, not only reopen the page.
    child<QAction>(main.get(), "mniHyGL")->trigger();

    QCOMPARE(main->currentPage(), shell::Page::Members);
    QCOMPARE(shownCards(main.get()), (QStringList{"0012", "1001", "A100", "0099"}));
    QCOMPARE(child<QComboBox>(main.get(), "HyGL_CbList")->currentText(), QString("会员卡号"));
    QVERIFY(child<QRadioButton>(main.get(), "HyGL_Rgb1_Mh")->isChecked());
    QCOMPARE(child<QLabel>(main.get(), "Hygl_Lsy")->text(), QString("类似"));
    QVERIFY(child<QLineEdit>(main.get(), "HyGL_Hymc")->text().isEmpty());
    QCOMPARE(child<QLabel>(main.get(), "ListAllHY")->text(), QString("共有会员记录：4"));
}

void TestMemberPage::resetEmptiesTheListAndDisablesRowButtons() {
    Fixture f;
    MembersInstalled installed;
    addQueryMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    for (const char* b :
         {"BtnEdit_Hy", "BtnDel_Hy", "BtnHyID_GS", "BtnHyID_HK", "BtnHyID_QxGS", "BtnStatement"})
        QVERIFY2(child<QPushButton>(main.get(), b)->isEnabled(), b);

    // Reset empties the grid without running a query.
    child<QPushButton>(main.get(), "Btn_HyGLcsh")->click();

    QCOMPARE(grid(main.get())->model()->rowCount(), 0);
    QCOMPARE(child<QLabel>(main.get(), "ListAllHY")->text(), QString("共有会员记录：0"));
    for (const char* b : {"BtnEdit_Hy", "BtnDel_Hy", "BtnHyID_GS", "BtnHyID_HK", "BtnStatement"})
        QVERIFY2(!child<QPushButton>(main.get(), b)->isEnabled(), b);
    QVERIFY(child<QPushButton>(main.get(), "BtnHyID_QxGS")->isEnabled());
    // Cancel loss stays enabled but does nothing on an empty list.
    child<QPushButton>(main.get(), "BtnHyID_QxGS")->click();
    // No message means the click on an empty list changed nothing.
    QVERIFY(f.messages().shown().isEmpty());

    // List all reads the table again after the reset.
    click(main.get(), "BtnListAll_Hy");
    QCOMPARE(shownCards(main.get()).size(), 4);
}

void TestMemberPage::keysOfTheQueryFields() {
    Fixture f;
    MembersInstalled installed;
    addQueryMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    // The window is shown so keyboard focus can move between its widgets.
    main->show();
    main->switchToPage(shell::Page::Members, 2);

    auto* column = child<QComboBox>(main.get(), "HyGL_CbList");
    auto* text = child<QLineEdit>(main.get(), "HyGL_Hymc");
    column->setFocus();
    // Return in the column combo hands focus to the text field.
    QTest::keyClick(column, Qt::Key_Return);
    QCOMPARE(main->focusWidget(), static_cast<QWidget*>(text));

    typeText(text, "00");
    // Return in the text field runs the query: with the card column and fuzzy mode left as they
    // open, 00 finds 0012 and 0099.
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(shownCards(main.get()), (QStringList{"0012", "0099"}));
}

void TestMemberPage::matchModeLabel() {
    Fixture f;
    MembersInstalled installed;
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    auto* label = child<QLabel>(main.get(), "Hygl_Lsy");
    child<QRadioButton>(main.get(), "HyGL_Rgb1_Jq")->click();
    // The label follows the match-mode radio: exact shows 等于, fuzzy shows 类似.
    QCOMPARE(label->text(), QString("等于"));
    child<QRadioButton>(main.get(), "HyGL_Rgb1_Mh")->click();
    QCOMPARE(label->text(), QString("类似"));
}

void TestMemberPage::exportChecks_data() {
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("permitted");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // Text shown whenever the list is empty.
    const QString none = "列表中没有要导出的会员记录。";
    QTest::newRow("after reset alone") << false << true << ui::appTitle() << none;
    // The empty list is checked before flag 50, so even a refused operator sees the empty-list
    // message under the application title.
    QTest::newRow("empty list wins over the permission") << false << false << ui::appTitle() << none;
    QTest::newRow("refused") << true << false << "提示"
                             << "你没有进行此操作的权限,权限标识50,请与管理员联系 ！";
    // Passing both checks ends in a notice that export is not provided.
    QTest::newRow("listed and permitted") << true << true << "提示"
                                          << "导出功能尚未提供。";
}

void TestMemberPage::exportChecks() {
    QFETCH(bool, listed);
    QFETCH(bool, permitted);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    Fixture f;
    MembersInstalled installed;
    addQueryMembers(f.db());
    f.setFlag("系统管理员", 50, permitted);
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    // Reset empties the list for the rows marked unlisted.
    if (!listed)
        child<QPushButton>(main.get(), "Btn_HyGLcsh")->click();

    child<QPushButton>(main.get(), "Btn_HyGLDc")->click();

    // Exactly one message in every case.
    QCOMPARE(f.messages().shown().size(), 1);
    QCOMPARE(f.messages().shown().first().caption, caption);
    QCOMPARE(f.messages().lastText(), text);
}

void TestMemberPage::refusedButtonsDoNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("id");
    // Each button is paired with the permission id whose refusal text it must show.
    QTest::newRow("new member") << "BtnAdd_Hy" << 28;
    QTest::newRow("edit member") << "BtnEdit_Hy" << 29;
    QTest::newRow("delete member") << "BtnDel_Hy" << 30;
    QTest::newRow("report loss") << "BtnHyID_GS" << 31;
    QTest::newRow("cancel loss") << "BtnHyID_QxGS" << 32;
    QTest::newRow("replace card") << "BtnHyID_HK" << 33;
    QTest::newRow("statement") << "BtnStatement" << 64;
}

void TestMemberPage::refusedButtonsDoNothing() {
    QFETCH(QString, button);
    QFETCH(int, id);
    Fixture f;
    MembersInstalled installed;
    addQueryMembers(f.db());
    // A sale for 0012, so a delete that went through would show in DealJlb.
    addHistory(f.db(), "0012", "S1");
    // A second operator set up with the row's id; the test expects that id to be refused.
    f.addOperator("002", "店员", "123", 1, {id});
    auto main = f.loginAs("店员", "123");
    main->switchToPage(shell::Page::Members, 2);

    click(main.get(), button);

    QCOMPARE(f.messages().texts(), QStringList{core::permissionRefusalText(id)});
    QCOMPARE(f.messages().shown().first().caption, QString("提示"));
    // No dialog may stay open, and no modal the test did not expect may appear.
    QVERIFY(f.modals().finished() && f.modals().unexpected() == 0);
    // States and history stay as stored, so loss, cancel loss and delete all did nothing.
    QCOMPARE(memberRow(f.db(), "0012").text(0, "会员状态"), QString("Y"));
    QCOMPARE(memberRow(f.db(), "1001").text(0, "会员状态"), QString("L"));
    QCOMPARE(historyRows(f.db(), "DealJlb", "0012"), 1);
}

void TestMemberPage::newMemberFromToolbarAndPage() {
    Fixture f;
    MembersInstalled installed;
    auto main = f.loginAs("系统管理员", "888");
    // Starts away from the member page, on Goods.
    main->setCurrentPage(shell::Page::Goods);

    // From another page the toolbar returns to the home page; the new member still reaches the list.
    f.modals().then([](QDialog& dlg) {
        QCOMPARE(dlg.windowTitle(), QString("新建会员"));
        typeInto(&dlg, "HyID", "7001");
        typeInto(&dlg, "HyName", "Tom");
        click(&dlg, "BtnSave_Hy");
        QVERIFY(dlg.isVisible());
    });
    child<QToolButton>(main.get(), "Btn_NewMember")->click();
    // finished() confirms the queued dialog handler ran.
    QVERIFY(f.modals().finished());
    QCOMPARE(main->currentPage(), shell::Page::Home);
    // Even from the home page the member grid lists the new card, the only member.
    QCOMPARE(shownCards(main.get()), QStringList{"7001"});

    // From the member page the page stays and the saved card becomes current.
    main->switchToPage(shell::Page::Members, 2);
    f.modals().then([](QDialog& dlg) {
        typeInto(&dlg, "HyID", "7002");
        typeInto(&dlg, "HyName", "Ann");
        click(&dlg, "BtnSave_Hy");
    });
    // The page's own button opens the dialog without leaving the page.
    click(main.get(), "BtnAdd_Hy");
    QVERIFY(f.modals().finished());
    QCOMPARE(main->currentPage(), shell::Page::Members);
    QCOMPARE(shownCards(main.get()), (QStringList{"7001", "7002"}));
    // The card just saved becomes the current row.
    QCOMPARE(currentCard(main.get()), QString("7002"));
}

void TestMemberPage::deleteRemovesTheMemberWithItsHistory() {
    Fixture f;
    MembersInstalled installed;
    addQueryMembers(f.db());
    addHistory(f.db(), "0012", "S1");
    addHistory(f.db(), "0099", "S2");
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    // Fuzzy card search 00 lists 0012 and 0099, with 0012 current.
    runQuery(main.get(), 0, false, "00");
    QCOMPARE(currentCard(main.get()), QString("0012"));

    // Answered Yes before the click, so the question is confirmed as soon as it shows.
    f.messages().answer(ui::Answer::Yes);
    click(main.get(), "BtnDel_Hy");

    // The question names the balance of 12.50 with zero uses and points, and the success notice
    // follows.
    QCOMPARE(f.messages().texts(),
             (QStringList{"该会员还有余额 12.50 元，次数 0，积分 0，删除后将一并清除。\n"
                          "会员卡号【0012】所有的信息将被删除，是否要执行删除操作？ ",
                          "会员删除操作成功 ！"}));
    QCOMPARE(f.messages().shown().first().caption, QString("询问"));
    QVERIFY(memberRow(f.db(), "0012").isEmpty());
    // Sales, recharges and point exchanges of 0012 go; those of 0099, also given history, stay.
    for (const char* table : {"DealJlb", "ChargeJlb", "BonusDhb"}) {
        QCOMPARE(historyRows(f.db(), table, "0012"), 0);
        QCOMPARE(historyRows(f.db(), table, "0099"), 1);
    }
    // The goods lines of the deleted sales stay.
    QCOMPARE(core::Query(f.db(), "select * from DealMxb where 交易ID='S1'").open().rowCount(), 1);
    // The list keeps its query, without the deleted member.
    QCOMPARE(shownCards(main.get()), QStringList{"0099"});
    QCOMPARE(child<QLabel>(main.get(), "ListAllHY")->text(), QString("共有会员记录：1"));
}

void TestMemberPage::deleteKeepsEverythingWhenAWriteFails() {
    Fixture f;
    MembersInstalled installed;
    addQueryMembers(f.db());
    addHistory(f.db(), "0012", "S1");
    // The recharges cannot be deleted: the sales deleted before must come back.
    refuseWrites(f.db(), "refuse", "delete", "ChargeJlb", "拒绝删除");
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);

    f.messages().answer(ui::Answer::Yes);
    click(main.get(), "BtnDel_Hy");

    // The question and then an error under the application title quoting the refusing write's
    // message.
    QCOMPARE(f.messages().shown().size(), 2);
    QCOMPARE(f.messages().shown().last().caption, ui::appTitle());
    QCOMPARE(f.messages().shown().last().icon, ui::Icon::Error);
    QVERIFY(f.messages().lastText().contains("拒绝删除"));
    // The member and all three history tables are as before, the sale included.
    QCOMPARE(memberRow(f.db(), "0012").rowCount(), 1);
    for (const char* table : {"DealJlb", "ChargeJlb", "BonusDhb"})
        QCOMPARE(historyRows(f.db(), table, "0012"), 1);
}

void TestMemberPage::deleteAnsweredNoKeepsEverything() {
    Fixture f;
    MembersInstalled installed;
    addQueryMembers(f.db());
    addHistory(f.db(), "0012", "S1");
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);

    // No answers the first question.
    f.messages().answer(ui::Answer::No);
    click(main.get(), "BtnDel_Hy");
    // Enter, pressed out of habit, is No as well.
    f.messages().pressEnter();
    click(main.get(), "BtnDel_Hy");

    QCOMPARE(f.messages().shown().size(), 2);
    // The question is flagged destructive; two questions and no success notice were shown.
    QVERIFY(f.messages().shown().last().destructive);
    QCOMPARE(memberRow(f.db(), "0012").rowCount(), 1);
    QCOMPARE(historyRows(f.db(), "DealJlb", "0012"), 1);
    // The list is untouched: all four members.
    QCOMPARE(shownCards(main.get()).size(), 4);
}

void TestMemberPage::deleteNamesWhatTheMemberStillHas_data() {
    QTest::addColumn<QVariant>("balance");
    QTest::addColumn<QVariant>("uses");
    QTest::addColumn<QVariant>("points");
    QTest::addColumn<QString>("first"); // what the question says before it asks; empty: nothing
    // With balance, uses and points all zero the question stands alone.
    QTest::newRow("nothing") << QVariant(0) << QVariant(0) << QVariant(0) << "";
    QTest::newRow("all three") << QVariant(12.5) << QVariant(3) << QVariant(80)
                               << "该会员还有余额 12.50 元，次数 3，积分 80，删除后将一并清除。";
    // Exact: a stored 0.1 + 0.2 is thirty cents, not 0.30000000000000004.
    QTest::newRow("cents of a sum") << QVariant(0.1 + 0.2) << QVariant(0) << QVariant(0)
                                    << "该会员还有余额 0.30 元，次数 0，积分 0，删除后将一并清除。";
    // Uses keep their fraction, while the balance is shown with two decimals in every row.
    QTest::newRow("uses only") << QVariant(0) << QVariant(1.5) << QVariant(0)
                               << "该会员还有余额 0.00 元，次数 1.5，积分 0，删除后将一并清除。";
    QTest::newRow("points only") << QVariant(0) << QVariant(0) << QVariant(7)
                                 << "该会员还有余额 0.00 元，次数 0，积分 7，删除后将一并清除。";
    // A negative balance is named too.
    QTest::newRow("owes money") << QVariant(-20) << QVariant(0) << QVariant(0)
                                << "该会员还有余额 -20.00 元，次数 0，积分 0，删除后将一并清除。";
}

void TestMemberPage::deleteNamesWhatTheMemberStillHas() {
    QFETCH(QVariant, balance);
    QFETCH(QVariant, uses);
    QFETCH(QVariant, points);
    QFETCH(QString, first);
    Fixture f;
    MembersInstalled installed;
    // Only this member exists, so it is current as soon as the page opens.
    addMember(f.db(),
              {{"会员卡号", "9001"}, {"姓名", "王五"}, {"余额", balance}, {"次数", uses}, {"积分", points}});
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    QCOMPARE(currentCard(main.get()), QString("9001"));

    // Enter first: the member stays, after the operator was told what goes with it.
    f.messages().pressEnter();
    click(main.get(), "BtnDel_Hy");
    const QString question = "会员卡号【9001】所有的信息将被删除，是否要执行删除操作？ ";
    // The amounts line, if any, and the question form one message joined by a newline.
    QCOMPARE(f.messages().texts(), QStringList{first.isEmpty() ? question : first + "\n" + question});
    QCOMPARE(f.messages().shown().first().caption, QString("询问"));
    QVERIFY(f.messages().shown().first().destructive);
    QCOMPARE(memberRow(f.db(), "9001").rowCount(), 1);

    f.messages().answer(ui::Answer::Yes);
    click(main.get(), "BtnDel_Hy");
    // Yes deletes the member that Enter had kept.
    QCOMPARE(memberRow(f.db(), "9001").rowCount(), 0);
}

QTEST_MAIN(TestMemberPage)
#include "tst_memberpage.moc"
