/*
 * Drives the member form of the main window as an operator would, through the test fixture. Each
 * test builds a MemberPage, which seeds two members and a VIP category, logs in and shows the
 * member page. It then opens the new or edit dialog by clicking the page's button and runs its
 * steps inside the modal through the fixture's modal queue. Inside the dialog, small helpers type
 * into, read and choose from widgets found by object name. Once the dialog closes, the tests check
 * the captured message boxes, the stored Member and MemberFlb rows and the main grid. Each
 * data-driven test pairs a _data slot listing rows with a slot that fetches them by column name.
 */
#include "MemberFixture.h"
#include "core/Password.h"
#include "ui/RecordModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

using namespace test;

namespace {

// Time given to every MemberPage's FixedClock. Saved rows are expected to carry it, to the second,
// as their registration time, and the form's default expiry is checked against a date derived from
// it.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

// Seeds one category and two members. Card 0012 has every column filled, so an edit can compare
// each widget with a known value. Card A200 has only card, name, pinyin and expiry, and serves the
// case-insensitive card lookup.
void addMembers(core::Database& db) {
    // Rate 0.75 is what the form's discount label later shows for this category as 0.75 折, and
    // what storedRate reads back after category edits.
    core::Query(db, "insert into MemberFlb (分类名称, 折扣率) values ('VIP', 0.75)").exec();
    // The password column holds a hash, so edits check with verifyPassword that 123 still
    // verifies. The four-digit birthday 0315 is shown by the form as month 03 and day 15.
    addMember(db, {{"会员卡号", "0012"},
                   {"姓名", "张三"},
                   {"拼音", "zs"},
                   {"性别", "女"},
                   {"分类名称", "VIP"},
                   {"余额", 12.5},
                   {"积分", 30},
                   {"次数", 4},
                   {"密码", core::hashPassword("123")},
                   {"证件类型", "护照"},
                   {"证件号", "P1"},
                   {"生日", "0315"},
                   {"出生年", "1990"},
                   {"电话", "010-1"},
                   {"手机", "139"},
                   {"Email", "z@s.cn"},
                   {"QQ", "77"},
                   {"地址", "路1号"},
                   {"公司", "某公司"},
                   {"备注", "第一行\n第二行"},
                   {"自定义1", "c1"},
                   {"自定义2", "c2"},
                   {"登记日期", "2020-01-01 00:00:00"},
                   {"有效期", "2030-06-30"}});
    // Mixed-case card: typing a200 in a new form must still hit this member.
    addMember(db, {{"会员卡号", "A200"}, {"姓名", "Bob"}, {"拼音", "Bob"}, {"有效期", "2030-06-30"}});
}

// A logged-in main window on the member page with two members and the category VIP.
struct MemberPage {
    // Owns the database, the message capture and the modal queue that the tests reach through p.f.
    Fixture f;
    // Declared after f, so it is built after the fixture and destroyed before it.
    MembersInstalled installed;
    // Built with kNow. The registration times and default expiry the tests expect follow from that
    // moment.
    FixedClock clock{kNow};
    // Set by the login in the constructor. As the last member it is destroyed first, before the
    // fixture it was created from.
    std::unique_ptr<shell::TFrm_Main> main;

    // With no flags the page logs in as the system administrator. Otherwise it adds operator 002
    // with the listed ids in flagsOff and logs in as that operator, so a single category button
    // can be tested without its right.
    explicit MemberPage(const QList<int>& flagsOff = {}) {
        addMembers(f.db());
        if (flagsOff.isEmpty()) {
            main = f.loginAs("系统管理员", "888");
        } else {
            f.addOperator("002", "店员", "123", 1, flagsOff);
            main = f.loginAs("店员", "123");
        }
        // Every test starts on the member page, where BtnAdd_Hy and BtnEdit_Hy live.
        main->switchToPage(shell::Page::Members, 2);
    }
    // Opens the member form the way the operator does and runs step inside it.
    void newMember(std::function<void(QDialog&)> step) {
        // The step is queued before the click because the dialog opens inside the click.
        // finished() then checks that the queued step was taken by a dialog.
        f.modals().then(std::move(step));
        click(main.get(), "BtnAdd_Hy");
        QVERIFY(f.modals().finished());
    }
    // Same as newMember, through the edit button, which works on the grid's current row. Where a
    // test picks no row, the form opens on card 0012.
    void editMember(std::function<void(QDialog&)> step) {
        f.modals().then(std::move(step));
        click(main.get(), "BtnEdit_Hy");
        QVERIFY(f.modals().finished());
    }
    // Counts every Member row. Tests compare it with 2, the seeded members, to show that a refused
    // or abandoned form wrote nothing.
    int memberCount() { return core::Query(f.db(), "select * from Member").open().rowCount(); }
};

void choose(const QDialog& dlg, const QString& combo, const QString& text) {
    // child finds the widget by object name within the dialog.
    auto* c = child<QComboBox>(&dlg, combo);
    const int i = c->findText(text);
    // A missing item fails the test with the text as message, instead of leaving index -1 set. An
    // empty text picks the extra blank entry of the month and day lists.
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
}

// Reads a field whatever its widget: a line edit's text first, then a combo box's current text,
// otherwise the name is taken as a QPlainTextEdit.
QString text(const QDialog& dlg, const QString& name) {
    if (auto* e = dlg.findChild<QLineEdit*>(name))
        return e->text();
    if (auto* c = dlg.findChild<QComboBox*>(name))
        return c->currentText();
    return child<QPlainTextEdit>(&dlg, name)->toPlainText();
}

void replaceText(const QDialog& dlg, const QString& name, const QString& value) {
    // typeInto appends to what the field holds, so the field is cleared first.
    // pinyinFollowsTheName relies on that appending when it adds ' 五' after 'VIP王'.
    child<QLineEdit>(&dlg, name)->clear();
    typeInto(&dlg, name, value);
}

// The category page of the form, its list on row.
void selectCategory(const QDialog& dlg, const QString& name) {
    // Makes current the row whose first column equals name. With no match the current row stays as
    // it was; with several matches the last one wins.
    auto* list = child<QTableView>(&dlg, "DgFL");
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, 0).data().toString() == name)
            list->setCurrentIndex(list->model()->index(r, 0));
}

// Returns -1 when no category has that name, the value the _data tables use for 'nothing written'.
// Otherwise returns the stored rate as a double.
double storedRate(core::Database& db, const QString& name) {
    const core::RecordSet rs =
        core::Query(db, "select 折扣率 from MemberFlb where 分类名称=:n").bind(":n", name).open();
    return rs.isEmpty() ? -1 : rs.value(0, "折扣率").toDouble();
}

} // namespace

// QTest runs each private slot as a test case in declaration order. An X_data slot supplies the
// rows for slot X.
class TestMemberForm : public QObject {
    Q_OBJECT
private slots:
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void createStaysOpenForTheNextMember();
    void newFormDefaults();
    void pinyinFollowsTheName();
    void editRewritesTheMember();
    void editedMemberStaysInSight();
    void editPassword_data();
    void editPassword();
    void editMemberWithoutExpiry();
    void editOfAMemberDeletedMeanwhile();
    void editMemberCategoryChoice_data();
    void editMemberCategoryChoice();
    void enterWalksTheWholeForm();
    void escapeInDigitFieldLeaves();
    void categoryRate_data();
    void categoryRate();
    void categoryNameRequired_data();
    void categoryNameRequired();
    void defaultCategoryIsProtected();
    void categoryEditDeleteAndChoice();
    void categoryGroupCanBeLeft();
    void categoryPermissions_data();
    void categoryPermissions();
};

// After a save the member just edited is the current, highlighted row on screen: 修改 and 删除
// act on it.
void TestMemberForm::editedMemberStaysInSight() {
    // 300 extra members make the grid far longer than the window, so the final check only passes
    // if the grid scrolls to the edited row.
    MemberPage p;
    {
        // The 300 inserts are committed together in one transaction.
        core::Transaction t(p.f.db());
        for (int i = 0; i < 300; ++i)
            addMember(p.f.db(), {{"会员卡号", QString("B%1").arg(i, 3, 10, QChar('0'))}, {"姓名", "会员"}});
        t.commit();
    }
    // A fixed size and a shown window give the viewport a real rect for the visibility check at
    // the end.
    p.main->resize(1000, 700);
    p.main->show();
    // Lists every member, so B250 is in the grid's model.
    click(p.main.get(), "BtnListAll_Hy");
    auto* grid = child<QTableView>(p.main.get(), "Dg1");
    auto* model = static_cast<ui::RecordModel*>(grid->model());
    // findRow returns B250's row, and making it current is what BtnEdit_Hy then opens.
    grid->setCurrentIndex(model->index(model->findRow("会员卡号", "B250"), 0));
    p.editMember([&](QDialog& dlg) {
        replaceText(dlg, "HyName", "改过名");
        click(&dlg, "BtnSave_Hy");
    });
    // Three checks follow: the current row is still B250 after the save, that row is selected, and
    // its cell overlaps the visible viewport.
    const QModelIndex current = grid->currentIndex();
    QCOMPARE(model->fieldValue(current.row(), "会员卡号").toString(), QString("B250"));
    QVERIFY(grid->selectionModel()->isRowSelected(current.row(), {}));
    QVERIFY(grid->viewport()->rect().intersects(grid->visualRect(current)));
}

// Each row fills the form with faults and expects one warning plus the field that gets focus. The
// password goes into HyPass only, so a row that passes the earlier checks with a password fails
// the password comparison. Rows with an empty password reach the birthday pair.
void TestMemberForm::saveChecksInOrder_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("clearPinyin");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString card = "请输入会员卡号 ！";
    const QString inUse = "当前会员卡号已被使用，请输入新卡号 ！";
    const QString dayMissing = "请输入[会员生日-日]\r\r提示：添写了月份的情况下，日期也必须添写。";
    const QString monthMissing = "请输入[会员生日-月]\r\r提示：添写了日期的情况下，月份也必须添写。";
    // Each row also breaks every later rule, so that only the order picks the message.
    QTest::newRow("nothing typed") << ""
                                   << "" << false << "x"
                                   << "03"
                                   << "" << card << "HyID";
    // Blanks count as no card, so the card is trimmed before the empty check.
    QTest::newRow("card of blanks") << "   "
                                    << "张三" << false << "x"
                                    << "03"
                                    << "" << card << "HyID";
    QTest::newRow("name missing") << "9001"
                                  << "" << false << "x"
                                  << "03"
                                  << ""
                                  << "请输入会员姓名 ！"
                                  << "HyName";
    // Here the day is set without the month, a fault that is checked later than the name.
    QTest::newRow("name of blanks") << "9001"
                                    << "  " << false << "x"
                                    << ""
                                    << "15"
                                    << "请输入会员姓名 ！"
                                    << "HyName";
    // Card 0012 is in use, yet the empty pinyin is reported, so the pinyin check comes before the
    // card lookup.
    QTest::newRow("pinyin missing") << "0012"
                                    << "张三" << true << "x"
                                    << "03"
                                    << ""
                                    << "请输入会员姓名拼音 ！"
                                    << "HyPy";
    // With name and pinyin present, the clash with seeded 0012 is the first fault found.
    QTest::newRow("card in use") << "0012"
                                 << "张三" << false << "x"
                                 << "03"
                                 << "" << inUse << "HyID";
    // Blanks around the card are trimmed before the lookup, so ' 0012 ' still clashes.
    QTest::newRow("card in use, blanks around") << " 0012 "
                                                << "张三" << false << "x"
                                                << "03"
                                                << "" << inUse << "HyID";
    // a200 clashes with seeded A200, so the lookup ignores case.
    QTest::newRow("card in use, other case") << "a200"
                                             << "张三" << false << "x"
                                             << "03"
                                             << "" << inUse << "HyID";
    // A free card passes the lookup. Then x in HyPass against an empty HyPass2 is the first fault.
    QTest::newRow("passwords differ") << "9001"
                                      << "张三" << false << "x"
                                      << "03"
                                      << ""
                                      << "两次输入的密码不同，请重新确认密码 ！"
                                      << "HyPass2";
    // Two empty passwords match, so the birthday pair is reached: a month without a day puts focus
    // on the day.
    QTest::newRow("month without day") << "9001"
                                       << "张三" << false << ""
                                       << "03"
                                       << "" << dayMissing << "HyDay";
    // The mirror case: a day without a month puts focus on the month.
    QTest::newRow("day without month") << "9001"
                                       << "张三" << false << ""
                                       << ""
                                       << "15" << monthMissing << "HyMonth";
}

void TestMemberForm::saveChecksInOrder() {
    QFETCH(QString, card);
    QFETCH(QString, name);
    QFETCH(bool, clearPinyin);
    QFETCH(QString, password);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    MemberPage p;
    p.newMember([&](QDialog& dlg) {
        typeInto(&dlg, "HyID", card);
        typeInto(&dlg, "HyName", name);
        if (clearPinyin)
            child<QLineEdit>(&dlg, "HyPy")->clear();
        typeInto(&dlg, "HyPass", password);
        choose(dlg, "HyMonth", month);
        choose(dlg, "HyDay", day);
        // A refused save leaves the dialog open, so visibility and focus are checked inside the
        // step.
        click(&dlg, "BtnSave_Hy");
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, focus));
    });
    // Exactly one message is shown, because the first failed rule ends the save.
    QCOMPARE(p.f.messages().texts(), QStringList{message});
    QCOMPARE(p.f.messages().shown().first().caption, QString("提示"));
    QCOMPARE(p.f.messages().shown().first().icon, ui::Icon::Warning);
    // Still the two seeded members: nothing was written.
    QCOMPARE(p.memberCount(), 2);
}

void TestMemberForm::createStaysOpenForTheNextMember() {
    MemberPage p;
    p.newMember([&](QDialog& dlg) {
        // Choosing VIP sets the discount label at once from the category's rate.
        choose(dlg, "HyFL", "VIP");
        QCOMPARE(child<QLabel>(&dlg, "LbZk")->text(), QString("0.75 折"));
        choose(dlg, "HySex", "女");
        choose(dlg, "ZjLx", "护照");
        // Letters typed into the year are dropped, leaving 1990. The phone works the same way:
        // 010-12ab34 is stored as 010-1234.
        typeInto(&dlg, "HyYear", "19a90");
        choose(dlg, "HyMonth", "03");
        choose(dlg, "HyDay", "15");
        child<QDateEdit>(&dlg, "HyYxq")->setDate(QDate(2030, 12, 31));
        // Blanks around the card, name, certificate number, mobile, e-mail and password are
        // trimmed before storing. The password is trimmed before hashing, which the verify of
        // 'abc' below shows.
        typeInto(&dlg, "HyID", " 9001 ");
        typeInto(&dlg, "HyName", " 张三 ");
        typeInto(&dlg, "HyPass", "abc ");
        typeInto(&dlg, "HyPass2", "abc ");
        typeInto(&dlg, "ZjHm", " X1 ");
        typeInto(&dlg, "HyTel", "010-12ab34");
        typeInto(&dlg, "HyMobil", "139 ");
        typeInto(&dlg, "HyEmail", " a@b.cn");
        typeInto(&dlg, "HyQQ", "777");
        typeInto(&dlg, "HyGs", "某公司");
        typeInto(&dlg, "HyAddr", "某路1号");
        typeInto(&dlg, "HyZdy1", "c1");
        typeInto(&dlg, "HyZdy2", "c2");
        child<QPlainTextEdit>(&dlg, "HyBz")->setPlainText("第一行\n第二行");
        click(&dlg, "BtnSave_Hy");

        // A successful create shows one message, keeps the dialog open and puts focus back on the
        // card.
        QCOMPARE(p.f.messages().texts(),
                 QStringList{"会员卡号【9001】新建成功。\r\r点击确定后可以继续新建会员。"});
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, "HyID"));
        // Fields that belong to one member are emptied for the next entry. Category, sex,
        // certificate type, birth year, birthday and expiry keep their values.
        for (const char* cleared : {"HyID", "HyName", "HyPy", "HyPass", "HyPass2", "ZjHm", "HyTel", "HyMobil",
                                    "HyEmail", "HyQQ", "HyGs", "HyAddr", "HyZdy1", "HyZdy2", "HyBz"})
            QVERIFY2(text(dlg, cleared).isEmpty(), cleared);
        QCOMPARE(text(dlg, "HyFL"), QString("VIP"));
        QCOMPARE(text(dlg, "HySex"), QString("女"));
        QCOMPARE(text(dlg, "ZjLx"), QString("护照"));
        QCOMPARE(text(dlg, "HyYear"), QString("1990"));
        QCOMPARE(text(dlg, "HyMonth"), QString("03"));
        QCOMPARE(text(dlg, "HyDay"), QString("15"));
        QCOMPARE(child<QDateEdit>(&dlg, "HyYxq")->date(), QDate(2030, 12, 31));

        // The next member keeps what was left.
        typeInto(&dlg, "HyID", "9002");
        // Only card and name are given for the second member. The kept fields are saved with it,
        // while its password stays empty because HyPass was cleared.
        typeInto(&dlg, "HyName", "李四");
        click(&dlg, "BtnSave_Hy");
        QVERIFY(dlg.isVisible());
    });

    const core::RecordSet m = memberRow(p.f.db(), "9001");
    QCOMPARE(m.rowCount(), 1);
    // Expected text of each column. 拼音 zs is derived from the name, and 登记日期 is the fixed clock's
    // time.
    const QVariantMap expected{{"会员卡号", "9001"},
                               {"会员状态", "Y"},
                               {"姓名", "张三"},
                               {"拼音", "zs"},
                               {"性别", "女"},
                               {"分类名称", "VIP"},
                               {"电话", "010-1234"},
                               {"手机", "139"},
                               {"Email", "a@b.cn"},
                               {"证件类型", "护照"},
                               {"证件号", "X1"},
                               {"QQ", "777"},
                               {"出生年", "1990"},
                               {"生日", "0315"},
                               {"地址", "某路1号"},
                               {"公司", "某公司"},
                               {"备注", "第一行\n第二行"},
                               {"自定义1", "c1"},
                               {"自定义2", "c2"},
                               {"登记日期", "2024-03-05 14:07:09"},
                               {"有效期", "2030-12-31"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(m.text(0, it.key()), it.value().toString());
    // The balance, points and count start at zero for a new member.
    for (const char* account : {"余额", "积分", "次数"})
        QCOMPARE(m.value(0, account).toDouble(), 0.0);
    // Only a hash of the trimmed password is stored.
    QVERIFY(m.text(0, "密码") != "abc");
    QVERIFY(core::verifyPassword("abc", m.text(0, "密码")));

    const core::RecordSet next = memberRow(p.f.db(), "9002");
    QCOMPARE(next.text(0, "分类名称"), QString("VIP"));
    QCOMPARE(next.text(0, "生日"), QString("0315"));
    QCOMPARE(next.text(0, "有效期"), QString("2030-12-31"));
    // An empty password field stores an empty text, not a hash of nothing.
    QCOMPARE(next.text(0, "密码"), QString());
    QCOMPARE(next.text(0, "电话"), QString());
    // The member list shows both, on the last one saved.
    auto* grid = child<QTableView>(p.main.get(), "Dg1");
    // 4 rows: the two seeded members plus the two just created, so the grid follows each save.
    QCOMPARE(grid->model()->rowCount(), 4);
    // Column 1 of the grid holds the card number.
    QCOMPARE(grid->model()->index(grid->currentIndex().row(), 1).data().toString(), QString("9002"));
}

void TestMemberForm::newFormDefaults() {
    MemberPage p;
    p.newMember([](QDialog& dlg) {
        QCOMPARE(dlg.windowTitle(), QString("新建会员"));
        QCOMPARE(child<QPushButton>(&dlg, "BtnSave_Hy")->text(), QString("新建会员(&S)"));
        // The default expiry lies one day short of four years after the fixed clock's date.
        QCOMPARE(child<QDateEdit>(&dlg, "HyYxq")->date(), QDate(2028, 3, 4));
        QCOMPARE(text(dlg, "HyFL"), QString("普通会员"));
        // The default category shows 不打折 instead of a rate.
        QCOMPARE(child<QLabel>(&dlg, "LbZk")->text(), QString("不打折"));
        QCOMPARE(text(dlg, "HySex"), QString("男"));
        QCOMPARE(text(dlg, "ZjLx"), QString("身份证"));
        for (const char* account : {"HyYe", "HyJf", "HyTimes"})
            QCOMPARE(text(dlg, account), QString("0"));
        // 13 and 32: the months and the days, plus one blank entry each, the one that choose picks
        // with an empty text.
        QCOMPARE(child<QComboBox>(&dlg, "HyMonth")->count(), 13);
        QCOMPARE(child<QComboBox>(&dlg, "HyDay")->count(), 32);
        // The clear-password box is hidden on a new form; editPassword uses it on an edit.
        QVERIFY(!child<QCheckBox>(&dlg, "CbClearPass")->isVisible());
        // Focus starts on the card.
        QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, "HyID"));
    });
}

void TestMemberForm::pinyinFollowsTheName() {
    MemberPage p;
    p.newMember([](QDialog& dlg) {
        auto* pinyin = child<QLineEdit>(&dlg, "HyPy");
        // Letters that are not Chinese characters are copied as typed, and each character adds its
        // initial, so VIP王 gives VIPw. The blank in ' 五' adds nothing, so the result is VIPww.
        typeInto(&dlg, "HyName", "VIP王");
        QCOMPARE(pinyin->text(), QString("VIPw"));
        typeInto(&dlg, "HyName", " 五");
        QCOMPARE(pinyin->text(), QString("VIPww"));
        // Backspace removes 五, and the pinyin is rebuilt from the shorter name.
        QTest::keyClick(child<QWidget>(&dlg, "HyName"), Qt::Key_Backspace);
        QCOMPARE(pinyin->text(), QString("VIPw"));
        // The operator may still write the initials differently.
        typeInto(&dlg, "HyName", "五");
        // Typed after the last name change, the operator's pinyin survives to the save and
        // replaces the derived initials.
        replaceText(dlg, "HyPy", "wangwu");
        typeInto(&dlg, "HyID", "9001");
        click(&dlg, "BtnSave_Hy");
    });
    QCOMPARE(memberRow(p.f.db(), "9001").text(0, "拼音"), QString("wangwu"));
}

void TestMemberForm::editRewritesTheMember() {
    MemberPage p;
    p.editMember([&](QDialog& dlg) {
        QCOMPARE(dlg.windowTitle(), QString("修改会员"));
        QCOMPARE(child<QPushButton>(&dlg, "BtnSave_Hy")->text(), QString("修改会员(&S)"));
        // The card is read-only on edit, and focus starts on the name instead.
        auto* card = child<QLineEdit>(&dlg, "HyID");
        QCOMPARE(card->text(), QString("0012"));
        QVERIFY(card->isReadOnly());
        QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, "HyName"));
        // Both password fields open empty, whatever hash is stored.
        QCOMPARE(text(dlg, "HyPass"), QString());
        QCOMPARE(text(dlg, "HyPass2"), QString());
        // Every widget is compared with seeded 0012: birthday 0315 shows as 03 and 15, and the
        // balance 12.5 shows as text.
        const QList<std::pair<const char*, QString>> shown{
            {"HyName", "张三"}, {"HyPy", "zs"},     {"HySex", "女"},
            {"HyFL", "VIP"},    {"ZjLx", "护照"},   {"ZjHm", "P1"},
            {"HyTel", "010-1"}, {"HyMobil", "139"}, {"HyEmail", "z@s.cn"},
            {"HyQQ", "77"},     {"HyYear", "1990"}, {"HyMonth", "03"},
            {"HyDay", "15"},    {"HyGs", "某公司"}, {"HyAddr", "路1号"},
            {"HyZdy1", "c1"},   {"HyZdy2", "c2"},   {"HyBz", "第一行\n第二行"},
            {"HyYe", "12.5"},   {"HyJf", "30"},     {"HyTimes", "4"}};
        for (const auto& [field, value] : shown)
            QCOMPARE(text(dlg, field), value);
        QCOMPARE(child<QLabel>(&dlg, "LbZk")->text(), QString("0.75 折"));
        QCOMPARE(child<QDateEdit>(&dlg, "HyYxq")->date(), QDate(2030, 6, 30));

        // Replacing the name derives the pinyin again on edit as well: 张三丰 gives zsf.
        replaceText(dlg, "HyName", "张三丰");
        QCOMPARE(text(dlg, "HyPy"), QString("zsf"));
        // Clearing both birthday parts passes the pair check and stores an empty birthday.
        choose(dlg, "HyDay", "");
        choose(dlg, "HyMonth", "");
        click(&dlg, "BtnSave_Hy");
        // Unlike a create, a successful edit closes the dialog.
        QVERIFY(!dlg.isVisible());
    });
    QCOMPARE(p.f.messages().texts(), QStringList{"会员卡号【0012】修改成功。"});
    const core::RecordSet m = memberRow(p.f.db(), "0012");
    QCOMPARE(m.text(0, "姓名"), QString("张三丰"));
    QCOMPARE(m.text(0, "拼音"), QString("zsf"));
    QCOMPARE(m.text(0, "生日"), QString());
    // The seeded registration time is replaced by the clock's time on an edit.
    QCOMPARE(m.text(0, "登记日期"), QString("2024-03-05 14:07:09"));
    // Balance, points and status keep their values. The password still verifies as 123, since
    // empty password fields leave it unchanged.
    QCOMPARE(m.value(0, "余额").toDouble(), 12.5);
    QCOMPARE(m.value(0, "积分").toDouble(), 30.0);
    QCOMPARE(m.text(0, "会员状态"), QString("Y"));
    QVERIFY(core::verifyPassword("123", m.text(0, "密码")));
    auto* grid = child<QTableView>(p.main.get(), "Dg1");
    // Column 2 of the grid shows the name of the current, edited member.
    QCOMPARE(grid->model()->index(grid->currentIndex().row(), 2).data().toString(), QString("张三丰"));
}

void TestMemberForm::editPassword_data() {
    // typed goes into both password fields, and clear ticks CbClearPass before saving.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<QString>("accepted"); // a password that verifies afterwards, or empty for none
    QTest::newRow("empty fields keep it") << "" << false << "123";
    QTest::newRow("a new one replaces it") << "456" << false << "456";
    QTest::newRow("clearing removes it, whatever was typed") << "456" << true << "";
}

void TestMemberForm::editPassword() {
    QFETCH(QString, typed);
    QFETCH(bool, clear);
    QFETCH(QString, accepted);
    MemberPage p;
    p.editMember([&](QDialog& dlg) {
        typeInto(&dlg, "HyPass", typed);
        typeInto(&dlg, "HyPass2", typed);
        if (clear)
            child<QCheckBox>(&dlg, "CbClearPass")->click();
        click(&dlg, "BtnSave_Hy");
    });
    const QString stored = memberRow(p.f.db(), "0012").text(0, "密码");
    if (accepted.isEmpty()) {
        // Ticking the box stores an empty text even with 456 typed into both fields.
        QCOMPARE(stored, QString());
    } else {
        QVERIFY(core::verifyPassword(accepted, stored));
        // The other password must fail, so the check tells a changed hash from a kept one instead
        // of passing on any hash.
        QVERIFY(!core::verifyPassword(accepted == "123" ? "456" : "123", stored));
    }
}

void TestMemberForm::editMemberWithoutExpiry() {
    MemberPage p;
    // The stored member has no expiry at all.
    core::Query(p.f.db(), "update Member set 有效期=NULL where 会员卡号='0012'").exec();
    p.editMember([](QDialog& dlg) {
        // The date a new card would get, instead of refusing to open the member.
        QCOMPARE(child<QDateEdit>(&dlg, "HyYxq")->date(), QDate(2028, 3, 4));
        click(&dlg, "BtnSave_Hy");
    });
    QCOMPARE(p.f.messages().texts(), QStringList{"会员卡号【0012】修改成功。"});
    // Saving writes the shown default, so the member now has an expiry.
    QCOMPARE(memberRow(p.f.db(), "0012").text(0, "有效期"), QString("2028-03-04"));
}

// Deleted at another till while the form was open: the save says so in the general error box and
// the form stays open.
void TestMemberForm::editOfAMemberDeletedMeanwhile() {
    MemberPage p;
    p.editMember([&p](QDialog& dlg) {
        // The row is deleted inside the step, after the form has loaded it, so the save finds no
        // member to update.
        core::Query(p.f.db(), "delete from Member where 会员卡号='0012'").exec();
        click(&dlg, "BtnSave_Hy");
        QVERIFY(dlg.isVisible());
        // reject closes the dialog that the failed save left open, so the modal queue can finish.
        dlg.reject();
    });
    QCOMPARE(p.f.messages().texts(), QStringList{"会员卡号【0012】已不存在。"});
    // Unlike the field warnings, this message uses the application title and the error icon.
    QCOMPARE(p.f.messages().shown().last().caption, ui::appTitle());
    QCOMPARE(p.f.messages().shown().last().icon, ui::Icon::Error);
    QVERIFY(memberRow(p.f.db(), "0012").isEmpty());
}

void TestMemberForm::editMemberCategoryChoice_data() {
    // stored is written into 0012's category before the edit; chosen and label are what the form
    // must show for it.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("label");
    QTest::newRow("category as listed") << "VIP"
                                        << "VIP"
                                        << "0.75 折";
    // vip matches category VIP ignoring case, and the list shows the listed spelling with its
    // rate.
    QTest::newRow("category in other case") << "vip"
                                            << "VIP"
                                            << "0.75 折";
    // A name with no category row is still shown as the member's choice, with no discount.
    QTest::newRow("category deleted meanwhile") << "已删除的分类"
                                                << "已删除的分类"
                                                << "不打折";
}

void TestMemberForm::editMemberCategoryChoice() {
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QFETCH(QString, label);
    MemberPage p;
    core::Query(p.f.db(), "update Member set 分类名称=:c where 会员卡号='0012'").bind(":c", stored).exec();
    const core::RecordSet before = memberRow(p.f.db(), "0012");
    p.editMember([&](QDialog& dlg) {
        QCOMPARE(text(dlg, "HyFL"), chosen);
        QCOMPARE(child<QLabel>(&dlg, "LbZk")->text(), label);
        click(&dlg, "BtnSave_Hy");
    });
    QCOMPARE(p.f.messages().texts(), QStringList{"会员卡号【0012】修改成功。"});
    // Saving the unchanged form changes nothing but the registration time.
    const core::RecordSet after = memberRow(p.f.db(), "0012");
    // Each column is compared as read, NULLs included. Only 登记日期 is skipped, since every edit
    // rewrites it.
    for (const QString& column : before.columns())
        if (column != "登记日期")
            QVERIFY2(after.value(0, column) == before.value(0, column), qPrintable(column));
}

void TestMemberForm::enterWalksTheWholeForm() {
    MemberPage p;
    QStringList walked;
    p.newMember([&](QDialog& dlg) {
        // Focus only moves in an active window, so the dialog is activated before the walk.
        QApplication::setActiveWindow(&dlg);
        child<QLineEdit>(&dlg, "HyID")->setFocus();
        // 40 is an upper bound on the steps. The walk stops on the save button, or as soon as a
        // field is reached a second time; the duplicate check after the dialog reports that case.
        for (int step = 0; step < 40; ++step) {
            QWidget* at = QApplication::focusWidget();
            QVERIFY(at);
            walked << at->objectName();
            if (at->objectName() == "BtnSave_Hy" || walked.count(at->objectName()) > 1)
                break;
            // Return goes to whichever widget holds focus, and must move focus to the next field.
            QTest::keyClick(at, Qt::Key_Return);
        }
        // The remark still takes a line break, with Shift+Enter.
        auto* remark = child<QPlainTextEdit>(&dlg, "HyBz");
        remark->setFocus();
        QTest::keyClicks(remark, "a");
        QTest::keyClick(remark, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(remark, "b");
        QCOMPARE(remark->toPlainText(), QString("a\nb"));
    });
    // Every field is reached once, the date field included, and the walk ends on the save button.
    QVERIFY2(walked.contains("HyYxq"), qPrintable(walked.join(',')));
    QVERIFY2(walked.contains("HyZdy2"), qPrintable(walked.join(',')));
    QCOMPARE(walked.last(), QString("BtnSave_Hy"));
    // removeDuplicates returns how many entries it removed, so 0 means no field was visited twice.
    QCOMPARE(walked.removeDuplicates(), 0);
}

void TestMemberForm::escapeInDigitFieldLeaves() {
    MemberPage p;
    p.newMember([&](QDialog& dlg) {
        // Escape in each of these digit fields closes the whole dialog. The dialog is shown again
        // so the next field can be tried.
        for (const char* digits : {"HyTel", "HyMobil", "HyYear"}) {
            QTest::keyClick(child<QLineEdit>(&dlg, digits), Qt::Key_Escape);
            QVERIFY2(!dlg.isVisible(), digits);
            dlg.show();
        }
        // The same applies to the rate field of the category group.
        child<QTabWidget>(&dlg, "PgMember")->setCurrentIndex(1);
        click(&dlg, "BtnAdd_FL");
        QTest::keyClick(child<QLineEdit>(&dlg, "FLZk"), Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
    });
    // Closing with Escape saved no member.
    QCOMPARE(p.memberCount(), 2);
}

void TestMemberForm::categoryRate_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("stored"); // -1: nothing written
    const QString refused = "折扣率只能是0-1之间的数值。";
    const QString saved = "会员分类【金卡】新建成功 ！";
    // Rates above 0 up to 1 are saved. 0 in any spelling, anything above 1, and an empty field are
    // refused with a warning.
    QTest::newRow("0.75") << "0.75" << saved << "提示" << 0.75;
    QTest::newRow("1") << "1" << saved << "提示" << 1.0;
    QTest::newRow("0.00 makes sales free: refused") << "0.00" << refused << "警告" << -1.0;
    QTest::newRow("0. is refused") << "0." << refused << "警告" << -1.0;
    QTest::newRow("0 is refused") << "0" << refused << "警告" << -1.0;
    QTest::newRow("1.5 is refused") << "1.5" << refused << "警告" << -1.0;
    QTest::newRow("empty is refused") << "" << refused << "警告" << -1.0;
    // The field drops letters, so 0.a8 arrives as 0.8 and is saved.
    QTest::newRow("letters cannot be typed") << "0.a8" << saved << "提示" << 0.8;
    // A lone point fails the number conversion. Its message comes with the application title, not
    // as a rate warning.
    QTest::newRow("a lone point is no number") << "."
                                               << "'.' 不是有效的数值" << ui::appTitle() << -1.0;
}

void TestMemberForm::categoryRate() {
    QFETCH(QString, rate);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(double, stored);
    MemberPage p;
    p.newMember([&](QDialog& dlg) {
        child<QTabWidget>(&dlg, "PgMember")->setCurrentIndex(1);
        click(&dlg, "BtnAdd_FL");
        QCOMPARE(child<QGroupBox>(&dlg, "GbFL")->title(), QString("新建分类:"));
        // A new category starts at rate 1.
        QCOMPARE(text(dlg, "FLZk"), QString("1"));
        typeInto(&dlg, "FLmc", "金卡");
        replaceText(dlg, "FLZk", rate);
        click(&dlg, "BtnSave_FL");
        // A successful save closes the group and a refusal keeps it open, so the group is visible
        // exactly when stored is below 0.
        QCOMPARE(child<QGroupBox>(&dlg, "GbFL")->isVisible(), stored < 0);
    });
    QCOMPARE(p.f.messages().texts(), QStringList{message});
    QCOMPARE(p.f.messages().shown().first().caption, caption);
    QCOMPARE(storedRate(p.f.db(), "金卡"), stored);
}

void TestMemberForm::categoryNameRequired_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
}

void TestMemberForm::categoryNameRequired() {
    QFETCH(QString, name);
    MemberPage p;
    p.newMember([&](QDialog& dlg) {
        child<QTabWidget>(&dlg, "PgMember")->setCurrentIndex(1);
        click(&dlg, "BtnAdd_FL");
        typeInto(&dlg, "FLmc", name);
        // Rate 5 is out of range, yet only the name message appears, so the name is checked before
        // the rate.
        replaceText(dlg, "FLZk", "5");
        click(&dlg, "BtnSave_FL");
        QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, "FLmc"));
    });
    QCOMPARE(p.f.messages().texts(), QStringList{"分类名称不能为空，请输入分类名称。"});
    QCOMPARE(p.f.messages().shown().first().caption, QString("警告"));
    // 2 rows: the seeded VIP and the default category.
    QCOMPARE(core::Query(p.f.db(), "select * from MemberFlb").open().rowCount(), 2);
}

void TestMemberForm::defaultCategoryIsProtected() {
    MemberPage p;
    p.newMember([&](QDialog& dlg) {
        child<QTabWidget>(&dlg, "PgMember")->setCurrentIndex(1);
        selectCategory(dlg, "普通会员");
        // Deleting the default category is refused by its name, with a warning and no question
        // first.
        click(&dlg, "BtnDel_FL");
        QCOMPARE(p.f.messages().texts(), QStringList{"【普通会员】为系统默认用户，不能删除。"});
        QCOMPARE(p.f.messages().shown().first().caption, QString("警告"));

        selectCategory(dlg, "普通会员");
        click(&dlg, "BtnEdit_FL");
        QCOMPARE(child<QGroupBox>(&dlg, "GbFL")->title(), QString("修改分类："));
        QCOMPARE(child<QPushButton>(&dlg, "BtnSave_FL")->text(), QString("修改分类(&S)"));
        // On edit, the default category's name is locked and a note is shown; focus goes to the
        // rate.
        QVERIFY(!child<QLineEdit>(&dlg, "FLmc")->isEnabled());
        QVERIFY(child<QLabel>(&dlg, "LbFLNote")->isVisible());
        QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, "FLZk"));
        replaceText(dlg, "FLZk", "0.9");
        click(&dlg, "BtnSave_FL");
        QCOMPARE(p.f.messages().lastText(), QString("会员分类【普通会员】修改成功 ！"));

        // Whatever its rate, the default category gives no discount on the member page.
        child<QTabWidget>(&dlg, "PgMember")->setCurrentIndex(0);
        // Choosing VIP first makes the return to the default a real change, so the label is
        // refreshed.
        choose(dlg, "HyFL", "VIP");
        choose(dlg, "HyFL", "普通会员");
        QCOMPARE(child<QLabel>(&dlg, "LbZk")->text(), QString("不打折"));
    });
    // The rate entered on the category page is still stored.
    QCOMPARE(storedRate(p.f.db(), "普通会员"), 0.9);
}

void TestMemberForm::categoryEditDeleteAndChoice() {
    MemberPage p;
    p.newMember([&](QDialog& dlg) {
        auto* pages = child<QTabWidget>(&dlg, "PgMember");
        pages->setCurrentIndex(1);
        selectCategory(dlg, "VIP");
        // Double-clicking a row opens it for editing, like 修改分类.
        emit child<QTableView>(&dlg, "DgFL")->doubleClicked(child<QTableView>(&dlg, "DgFL")->currentIndex());
        QVERIFY(child<QLineEdit>(&dlg, "FLmc")->isEnabled());
        // VIP is not the default, so its name can be edited and no note is shown.
        QVERIFY(!child<QLabel>(&dlg, "LbFLNote")->isVisible());
        QCOMPARE(text(dlg, "FLZk"), QString("0.75"));
        replaceText(dlg, "FLmc", "金卡");
        click(&dlg, "BtnSave_FL");
        QCOMPARE(p.f.messages().lastText(), QString("会员分类【金卡】修改成功 ！"));

        // Adds a second category, 银卡, at 0.9.
        click(&dlg, "BtnAdd_FL");
        typeInto(&dlg, "FLmc", "银卡");
        replaceText(dlg, "FLZk", "0.9");
        click(&dlg, "BtnSave_FL");

        // Back on the member page the choice lists the categories as they are now.
        pages->setCurrentIndex(0);
        auto* choice = child<QComboBox>(&dlg, "HyFL");
        QStringList names;
        for (int i = 0; i < choice->count(); ++i)
            names << choice->itemText(i);
        // VIP no longer appears: the rename and the new category have reached the member page's
        // choice.
        QCOMPARE(names, (QStringList{"普通会员", "金卡", "银卡"}));

        pages->setCurrentIndex(1);
        selectCategory(dlg, "银卡");
        // The fixture answers the next question with Yes, so the delete goes through.
        p.f.messages().answer(ui::Answer::Yes);
        click(&dlg, "BtnDel_FL");
        QCOMPARE(p.f.messages().shown().last().text, QString("确实要删除会员分类【银卡】吗？ "));
        QCOMPARE(p.f.messages().shown().last().caption, QString("询问"));
    });
    // 金卡 keeps the rate of the renamed VIP, and 银卡 is gone.
    QCOMPARE(storedRate(p.f.db(), "金卡"), 0.75);
    QCOMPARE(storedRate(p.f.db(), "银卡"), -1.0);
    // Renaming a category leaves its members as they were.
    QCOMPARE(memberRow(p.f.db(), "0012").text(0, "分类名称"), QString("VIP"));
}

// Each row pairs a category button with the permission id left off for the operator. The refusal
// text is looked up by that id.
void TestMemberForm::categoryPermissions_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("id");
    QTest::newRow("new") << "BtnAdd_FL" << 47;
    QTest::newRow("edit") << "BtnEdit_FL" << 48;
    QTest::newRow("delete") << "BtnDel_FL" << 49;
}

void TestMemberForm::categoryPermissions() {
    QFETCH(QString, button);
    QFETCH(int, id);
    // Logs in as the restricted operator with only this id off.
    MemberPage p({id});
    p.newMember([&](QDialog& dlg) {
        child<QTabWidget>(&dlg, "PgMember")->setCurrentIndex(1);
        selectCategory(dlg, "VIP");
        // Yes is preset, so a delete confirmation could not be what stops the action.
        p.f.messages().answer(ui::Answer::Yes);
        click(&dlg, button);
        // The group never opens.
        QVERIFY(!child<QGroupBox>(&dlg, "GbFL")->isVisible());
    });
    // The refusal is the only message, so the right is checked before any question is asked.
    QCOMPARE(p.f.messages().texts(), QStringList{core::permissionRefusalText(id)});
    // VIP keeps its rate and still exists.
    QCOMPARE(storedRate(p.f.db(), "VIP"), 0.75);
}

void TestMemberForm::categoryGroupCanBeLeft() {
    MemberPage p;
    p.newMember([&](QDialog& dlg) {
        // The Escape and focus checks need the dialog active, so the test waits until it is.
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        child<QTabWidget>(&dlg, "PgMember")->setCurrentIndex(1);
        auto* group = child<QWidget>(&dlg, "GbFL");
        auto* name = child<QLineEdit>(&dlg, "FLmc");
        // Both ways out, Escape in the name field and the cancel button, hide the group without
        // closing the dialog and return focus to the category list.
        for (const bool byEscape : {true, false}) {
            click(&dlg, "BtnAdd_FL");
            typeInto(&dlg, "FLmc", "不要");
            if (byEscape)
                QTest::keyClick(name, Qt::Key_Escape);
            else
                click(&dlg, "BtnCancel_FL");
            QVERIFY(group->isHidden());
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, "DgFL"));
        }
        // While the group edits one row, 修改分类 opens another row in its place.
        selectCategory(dlg, "VIP");
        click(&dlg, "BtnEdit_FL");
        QCOMPARE(text(dlg, "FLmc"), QString("VIP"));
        // Editing a second row while the group is open replaces its contents, here with the locked
        // default category.
        selectCategory(dlg, "普通会员");
        click(&dlg, "BtnEdit_FL");
        QCOMPARE(text(dlg, "FLmc"), QString("普通会员"));
        QVERIFY(!name->isEnabled());
        QVERIFY(child<QLabel>(&dlg, "LbFLNote")->isVisible());
        replaceText(dlg, "FLZk", "0.95");
        click(&dlg, "BtnSave_FL");
        QVERIFY(group->isHidden());
    });
    QCOMPARE(p.f.messages().texts(), QStringList{"会员分类【普通会员】修改成功 ！"});
    QCOMPARE(storedRate(p.f.db(), "普通会员"), 0.95);
    QCOMPARE(storedRate(p.f.db(), "VIP"), 0.75);
    // The abandoned 不要 was never written.
    QCOMPARE(storedRate(p.f.db(), "不要"), -1.0);
}

// Provides a main() that creates the application, runs every test slot of TestMemberForm and
// returns the number of failures.
QTEST_MAIN(TestMemberForm)
#include "tst_memberform.moc"
