/*
 * Drives the operator dialog TFrmuserset the way a user would, against a fresh test::Fixture
 * database in every test. Widgets are found by object name, buttons are clicked and text is typed,
 * and then the test checks two things: the message boxes the fixture recorded and the rows left in
 * the manager table. Each test builds the dialog for an operator key and calls load() before
 * touching any widget. Most tests also call show(), so that isVisible() and focus checks mean
 * something. The helpers in the anonymous namespace are shared by every test, and HasPermission is
 * used to read back what the stored flags grant.
 */
#include "core/Password.h"
#include "core/Permissions.h"
#include "shell/TFrm_Main.h"
#include "shell/TFrmuserset.h"
#include "support/Fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace core;
using namespace shell;
using test::child;

namespace {

// Looks a line edit up by its object name through test::child, so a renamed widget shows up in
// that lookup rather than as a wrong comparison later.
QLineEdit* field(QWidget* dlg, const char* name) {
    return child<QLineEdit>(dlg, name);
}
// click() emits clicked synchronously, so the dialog's handler, and any message box the fixture
// records, has finished by the time press returns.
void press(QWidget* dlg, const char* name) {
    child<QPushButton>(dlg, name)->click();
}

// The three fields are cleared first because simulated typing inserts at the cursor, so text left
// over from an earlier edit would otherwise be added to. Blanks inside the arguments are typed as
// well, and the trimming cases depend on that.
void fillOperator(QWidget* dlg, const QString& user, const QString& number, const QString& password) {
    for (const char* name : {"UserName", "UserID", "UserPass"})
        field(dlg, name)->clear();
    test::typeText(field(dlg, "UserName"), user);
    QTest::keyClicks(field(dlg, "UserID"), number);
    QTest::keyClicks(field(dlg, "UserPass"), password);
}

// Uses a bound parameter on the number column and returns an empty RecordSet when no operator has
// that number; the deletion checks rely on that through rowCount() == 0.
RecordSet operatorRow(Database& db, const QString& number) {
    return Query(db, "select * from manager where 编号=:n").bind(":n", number).open();
}

// Scans column 0 of the list for the number. With no match the selection stays as it was; with
// several matches the last one stays selected.
void selectRow(QWidget* dlg, const QString& number) {
    auto* list = child<QTableView>(dlg, "LvUser");
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, 0).data().toString() == number)
            list->selectRow(r);
}

} // namespace

// Qt Test runs each private slot as a test, and runs a slot once per row that its same-named _data
// slot adds.
class TestOperators : public QObject {
    Q_OBJECT
private slots:
    void permissionBoxPagesAndDefaults();
    void addStoresHashAndFlags();
    void saveValidation_data();
    void saveValidation();
    void editKeepsOrChangesPassword();
    void operator001IsProtected();
    void deleteAsksAndNeedsFlag46();
    void ordinaryUserSeesAndEditsOnlyOwnRow();
    void addAndEditNeedTheirFlags();
    void phoneTakesDigitsAndDashOnly();
    void clerkCannotMakeThemselvesAdministrator();
    void takenNumberOrNameIsRefused_data();
    void takenNumberOrNameIsRefused();
    void goneOperatorHasNoRights();
    void editOfOperatorDeletedMeanwhile();
    void editorFitsASmallScreen();
};

// Opened as operator 001 and only loaded, not shown, so this checks the tab captions, the order of
// the boxes on each page and the check states right after load().
void TestOperators::permissionBoxPagesAndDefaults() {
    test::Fixture f;
    TFrmuserset dlg(f.db(), f.operatorKey("001"));
    QVERIFY(dlg.load());
    auto* pages = child<QTabWidget>(&dlg, "PgRights");
    QCOMPARE(pages->count(), 4);
    QCOMPARE(pages->tabText(0), QString("基本权限(浏览表)"));
    QCOMPARE(pages->tabText(1), QString("扩展权限1"));
    QCOMPARE(pages->tabText(2), QString("扩展权限2"));
    QCOMPARE(pages->tabText(3), QString("扩展功能"));
    // The first two characters of each caption are the flag number. findChildren returns the boxes
    // in creation order, so the list shows the layout order. Hidden boxes are skipped.
    auto order = [&](int page) {
        QStringList captions;
        for (QCheckBox* box : pages->widget(page)->findChildren<QCheckBox*>())
            if (!box->isHidden())
                captions << box->text().left(2);
        return captions;
    };
    // The order is deliberately not numeric: 29 follows 32, 44 sits between 36 and 37, and 31
    // comes near the end.
    QCOMPARE(order(1).join(','), QString("28,30,32,29,33,34,35,36,44,37,38,39,40,41,42,43,31,45"));
    QVERIFY(order(0).join(',').contains("17,19,18,20"));
    // These counts include only visible boxes, so hidden ones such as 26 and 27 do not add to page
    // 0.
    QCOMPARE(order(0).size(), 25);
    QCOMPARE(order(2).size(), 16);
    QCOMPARE(order(3).join(','), QString("62,63,64,65"));
    QCOMPARE(dlg.permissionBox(62)->text(), QString("62撤销交易"));
    QCOMPARE(dlg.permissionBox(65)->text(), QString("65查看操作日志"));
    // What moves money back or shows everyone's doings is off until an administrator gives it.
    for (int id : {62, 63, 64, 65})
        QVERIFY2(!dlg.permissionBox(id)->isChecked(), qPrintable(QString::number(id)));
    // 26 and 27 are hidden yet still checked (see the loop below), so their stored value does not
    // depend on the user seeing them.
    QVERIFY(dlg.permissionBox(26)->isHidden() && dlg.permissionBox(27)->isHidden());
    QCOMPARE(dlg.permissionBox(54)->text(), QString("54会导购销售统计/数据导出"));
    for (int id : {6, 8, 9, 10, 11, 13, 15, 34, 35})
        QVERIFY2(!dlg.permissionBox(id)->isChecked(), qPrintable(QString::number(id)));
    for (int id : {1, 7, 26, 27, 28, 36, 61})
        QVERIFY(dlg.permissionBox(id)->isChecked());
}

// Adds operator 002 through the form and checks four things: blanks are trimmed, the chosen flags
// are stored, the password is kept only as a hash, and HasPermission reads the new row.
void TestOperators::addStoresHashAndFlags() {
    test::Fixture f;
    TFrmuserset dlg(f.db(), f.operatorKey("001"));
    QVERIFY(dlg.load());
    dlg.show();
    press(&dlg, "BtnAdd");
    QVERIFY(child<QGroupBox>(&dlg, "PnlEdit")->isVisible());
    QCOMPARE(child<QLabel>(&dlg, "LbTitle")->text(), QString("当前操作：添加"));
    QCOMPARE(child<QComboBox>(&dlg, "CbKind")->currentText(), QString("普通用户"));
    // Every value carries blanks around it; the stored name and the lookup by "002" below only
    // succeed if both were trimmed before saving.
    fillOperator(&dlg, " 收银员 ", " 002 ", " ab12 ");
    QTest::keyClicks(field(&dlg, "UserTel"), "010-1234");
    // Both defaults are flipped: 30 is on by default and is turned off, 6 is off and is turned on.
    // The stored qx30 = 0 and qx6 = 1 prove the boxes, not the defaults, were saved.
    dlg.permissionBox(30)->setChecked(false);
    dlg.permissionBox(6)->setChecked(true);
    press(&dlg, "BtnSave");
    QCOMPARE(f.messages().texts(), QStringList{"记录添加成功！"});
    QCOMPARE(f.messages().shown().first().icon, ui::Icon::None);
    QVERIFY(!child<QGroupBox>(&dlg, "PnlEdit")->isVisible());
    // The count is 2, 001 plus the new row, so the list is reloaded after a successful add.
    QCOMPARE(child<QStatusBar>(&dlg, "StatusBar")->currentMessage(), QString("列表共有记录数：2"));

    const RecordSet row = operatorRow(f.db(), "002");
    QCOMPARE(row.text(0, "用户名"), QString("收银员"));
    QCOMPARE(row.text(0, "联系电话"), QString("010-1234"));
    QCOMPARE(row.value(0, "类别").toInt(), 1);
    // The stored value must not contain the plain password, and verifyPassword must still accept
    // it against that stored value.
    QVERIFY(!row.text(0, "密码").contains("ab12"));
    QVERIFY(verifyPassword("ab12", row.text(0, "密码")));
    QCOMPARE(row.value(0, "qx30").toInt(), 0);
    QCOMPARE(row.value(0, "qx6").toInt(), 1);
    // Flags the form left alone keep their defaults: 8 and 62 are off.
    QCOMPARE(row.value(0, "qx8").toInt(), 0);
    QCOMPARE(row.value(0, "qx62").toInt(), 0);
    // 28 is on by default and 30 was switched off, so HasPermission reads the saved flag columns.
    QVERIFY(HasPermission(f.db(), f.operatorKey("002"), 28));
    QVERIFY(!HasPermission(f.db(), f.operatorKey("002"), 30));
}

// Each row is a bad add. A non-empty focus names the field that must hold the keyboard focus
// afterwards; an empty focus skips that check.
void TestOperators::saveValidation_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString empty = "用户名或密码不能为空，请把用户信息填写完整！";
    QTest::newRow("blank user name") << "   "
                                     << "002"
                                     << "1" << empty << "UserName";
    QTest::newRow("empty password") << "甲"
                                    << "002"
                                    << "" << empty << "UserPass";
    QTest::newRow("blank password") << "甲"
                                    << "002"
                                    << "  " << empty << "UserPass";
    // With both name and password empty, focus goes to the password field, which gives the order
    // in which the dialog checks the two fields.
    QTest::newRow("both empty: password wins") << ""
                                               << "002"
                                               << "" << empty << "UserPass";
    // " 001 " is trimmed before the duplicate check, so it collides with the existing 001.
    QTest::newRow("duplicate number") << "甲"
                                      << " 001 "
                                      << "1"
                                      << "此编号的用户已经存在,请输入新的编号 ！"
                                      << "";
}

void TestOperators::saveValidation() {
    QFETCH(QString, user);
    QFETCH(QString, number);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    test::Fixture f;
    TFrmuserset dlg(f.db(), f.operatorKey("001"));
    QVERIFY(dlg.load());
    dlg.show();
    // Without an active window QApplication::focusWidget() can return null, and the focus
    // comparison would then fail for the wrong reason.
    QApplication::setActiveWindow(&dlg);
    press(&dlg, "BtnAdd");
    fillOperator(&dlg, user, number, password);
    press(&dlg, "BtnSave");
    QCOMPARE(f.messages().texts(), QStringList{message});
    QCOMPARE(f.messages().shown().first().caption, QString("提醒"));
    QCOMPARE(f.messages().shown().first().icon, ui::Icon::Warning);
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget(), field(&dlg, qPrintable(focus)));
    // A refused save leaves the edit panel open with the typed name intact, and writes nothing:
    // only 001 is in the table.
    QVERIFY(child<QGroupBox>(&dlg, "PnlEdit")->isVisible());
    QCOMPARE(field(&dlg, "UserName")->text(), user);
    QCOMPARE(Query(f.db(), "select * from manager").open().rowCount(), 1);
}

// Two saves of one row. The first leaves the password box empty and must keep the old hash. The
// second types a new password and clears flag 12.
void TestOperators::editKeepsOrChangesPassword() {
    test::Fixture f;
    f.addOperator("002", "甲", "old");
    TFrmuserset dlg(f.db(), f.operatorKey("001"));
    QVERIFY(dlg.load());
    dlg.show();
    selectRow(&dlg, "002");
    press(&dlg, "BtnEdit");
    QCOMPARE(child<QLabel>(&dlg, "LbTitle")->text(), QString("当前操作：修改"));
    QCOMPARE(field(&dlg, "UserName")->text(), QString("甲"));
    // The edit form never fills in the password box, so an empty box on save means "keep the
    // stored password".
    QVERIFY(field(&dlg, "UserPass")->text().isEmpty());
    field(&dlg, "UserName")->setText("甲二");
    press(&dlg, "BtnSave");
    QCOMPARE(f.messages().texts(), QStringList{"记录修改成功!"});
    RecordSet row = operatorRow(f.db(), "002");
    QCOMPARE(row.text(0, "用户名"), QString("甲二"));
    QVERIFY(verifyPassword("old", row.text(0, "密码")));

    selectRow(&dlg, "002");
    press(&dlg, "BtnEdit");
    QTest::keyClicks(field(&dlg, "UserPass"), "new");
    // Ticking the show-password box switches the password field to plain echo.
    child<QCheckBox>(&dlg, "CbShowPass")->click();
    QCOMPARE(field(&dlg, "UserPass")->echoMode(), QLineEdit::Normal);
    dlg.permissionBox(12)->setChecked(false);
    press(&dlg, "BtnSave");
    row = operatorRow(f.db(), "002");
    QVERIFY(verifyPassword("new", row.text(0, "密码")));
    QCOMPARE(row.value(0, "qx12").toInt(), 0);
}

// The first dialog sits in its own block, so it is destroyed before the second dialog opens as
// 001.
void TestOperators::operator001IsProtected() {
    test::Fixture f;
    f.addOperator("002", "副管理员", "1");
    {
        TFrmuserset dlg(f.db(), f.operatorKey("002"));
        QVERIFY(dlg.load());
        dlg.show();
        selectRow(&dlg, "001");
        press(&dlg, "BtnEdit");
        // 002 has the default flags and is still refused; the panel never opens, so only operator
        // 001 may change 001's record.
        QCOMPARE(f.messages().texts(), QStringList{"你不能修改编号001管理员的信息！"});
        QVERIFY(!child<QGroupBox>(&dlg, "PnlEdit")->isVisible());
    }
    f.messages().clear();
    // Flag 46 is turned off for the administrator. The message that follows is the 001 notice, not
    // the flag-46 refusal, so the 001 rule is checked before that flag.
    f.setFlag("系统管理员", 46, false);
    TFrmuserset dlg(f.db(), f.operatorKey("001"));
    QVERIFY(dlg.load());
    dlg.show();
    selectRow(&dlg, "001");
    press(&dlg, "BtnDelete");
    QCOMPARE(f.messages().texts(), QStringList{"001是系统默认管理员，不允许删除，只能更改名称和密码！"});
    QCOMPARE(f.messages().shown().first().icon, ui::Icon::Information);
    QCOMPARE(operatorRow(f.db(), "001").rowCount(), 1);
    // 001 edits its own record.
    f.messages().clear();
    // 001 is still selected after the refused delete, and 001 may edit its own record.
    press(&dlg, "BtnEdit");
    field(&dlg, "UserName")->setText("老板");
    press(&dlg, "BtnSave");
    QCOMPARE(f.messages().texts(), QStringList{"记录修改成功!"});
    QCOMPARE(operatorRow(f.db(), "001").text(0, "用户名"), QString("老板"));
}

// Three delete attempts on 002: answering No, pressing Enter, then answering Yes. Only the last
// removes the row, so Enter on the confirmation does not mean Yes.
void TestOperators::deleteAsksAndNeedsFlag46() {
    test::Fixture f;
    f.addOperator("002", "甲", "1");
    TFrmuserset dlg(f.db(), f.operatorKey("001"));
    QVERIFY(dlg.load());
    dlg.show();
    selectRow(&dlg, "002");
    f.messages().answer(ui::Answer::No);
    press(&dlg, "BtnDelete");
    QCOMPARE(operatorRow(f.db(), "002").rowCount(), 1);
    f.messages().pressEnter();
    press(&dlg, "BtnDelete");
    QCOMPARE(operatorRow(f.db(), "002").rowCount(), 1);
    f.messages().answer(ui::Answer::Yes);
    press(&dlg, "BtnDelete");
    QCOMPARE(operatorRow(f.db(), "002").rowCount(), 0);
    // The same question is asked once per attempt and is marked destructive.
    QCOMPARE(f.messages().texts(), QStringList(3, "你确定要删除当前用户吗？"));
    QVERIFY(f.messages().shown().first().destructive);
    QCOMPARE(child<QStatusBar>(&dlg, "StatusBar")->currentMessage(), QString("列表共有记录数：1"));

    // A new dialog is built after flag 46 is cleared, so this attempt runs against the changed
    // flags.
    f.addOperator("003", "乙", "1");
    f.setFlag("系统管理员", 46, false);
    TFrmuserset again(f.db(), f.operatorKey("001"));
    QVERIFY(again.load());
    selectRow(&again, "003");
    f.messages().clear();
    press(&again, "BtnDelete");
    // Only the refusal is recorded: without flag 46 no confirmation is asked and nothing is
    // deleted.
    QCOMPARE(f.messages().texts(), QStringList{permissionRefusalText(46)});
    QCOMPARE(operatorRow(f.db(), "003").rowCount(), 1);
}

// 002 and 003 are ordinary users, and 002 has flags 12 and 13 stored as 0. Logged in as 002, the
// list holds only the own row, adding and deleting are off, and a save cannot change the kind or
// the flags.
void TestOperators::ordinaryUserSeesAndEditsOnlyOwnRow() {
    test::Fixture f;
    f.addOperator("002", "甲", "1", 1, {12, 13});
    f.addOperator("003", "乙", "1", 1);
    TFrmuserset dlg(f.db(), f.operatorKey("002"));
    QVERIFY(dlg.load());
    dlg.show();
    auto* list = child<QTableView>(&dlg, "LvUser");
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QString("002"));
    QVERIFY(!child<QPushButton>(&dlg, "BtnAdd")->isEnabled());
    QVERIFY(!child<QPushButton>(&dlg, "BtnDelete")->isEnabled());
    // A read-only field shows the kind of category 1 where an administrator would get the combo
    // box.
    QCOMPARE(field(&dlg, "EdtKind")->text(), QString("普通用户"));

    press(&dlg, "BtnEdit");
    QVERIFY(!child<QComboBox>(&dlg, "CbKind")->isEnabled());
    // For an ordinary user the rights group stays hidden and the kind combo stays disabled in the
    // edit panel.
    QVERIFY(!child<QGroupBox>(&dlg, "GbRights")->isVisible());
    // Even if the hidden boxes were changed, the stored category and flags stay.
    child<QComboBox>(&dlg, "CbKind")->setCurrentIndex(0);
    dlg.permissionBox(12)->setChecked(true);
    field(&dlg, "UserName")->setText("甲甲");
    press(&dlg, "BtnSave");
    const RecordSet row = operatorRow(f.db(), "002");
    QCOMPARE(row.text(0, "用户名"), QString("甲甲"));
    QCOMPARE(row.value(0, "类别").toInt(), 1);
    QCOMPARE(row.value(0, "qx12").toInt(), 0);
    QCOMPARE(row.value(0, "qx13").toInt(), 0);
}

// Flag 44 guards adding and flag 45 guards editing. Each press yields its own refusal, in press
// order, and the edit panel never opens. Edit is refused even with no row selected.
void TestOperators::addAndEditNeedTheirFlags() {
    test::Fixture f;
    f.setFlag("系统管理员", 44, false);
    f.setFlag("系统管理员", 45, false);
    TFrmuserset dlg(f.db(), f.operatorKey("001"));
    QVERIFY(dlg.load());
    dlg.show();
    press(&dlg, "BtnAdd");
    press(&dlg, "BtnEdit");
    QCOMPARE(f.messages().texts(), (QStringList{permissionRefusalText(44), permissionRefusalText(45)}));
    QVERIFY(!child<QGroupBox>(&dlg, "PnlEdit")->isVisible());
}

// The phone field drops letters, spaces and dots as they are typed: "0a1 0-8x8." keeps 0, 1, 0, -,
// 8 and 8.
void TestOperators::phoneTakesDigitsAndDashOnly() {
    test::Fixture f;
    TFrmuserset dlg(f.db(), f.operatorKey("001"));
    QVERIFY(dlg.load());
    dlg.show();
    press(&dlg, "BtnAdd");
    QTest::keyClicks(field(&dlg, "UserTel"), "0a1 0-8x8.");
    QCOMPARE(field(&dlg, "UserTel")->text(), QString("010-88"));
}

// A clerk of kind 1 with flags 1, 6, 44 and 46 stored as 0, logged in through the main window.
// Flag 1 is then set again so that the menu entry opens the dialog.
void TestOperators::clerkCannotMakeThemselvesAdministrator() {
    test::Fixture f;
    f.addOperator("002", "店员", "123", 1, {1, 6, 44, 46});
    f.setFlag("店员", 1, true); // may open the dialog for the own record
    auto main = f.loginAs("店员", "123");
    const qlonglong clerk = f.operatorKey("002");
    // Queues the step to run inside the modal dialog, opens it through the menu action, then
    // checks that the queued step actually ran.
    auto openDialog = [&](std::function<void(QDialog&)> step) {
        f.modals().then(std::move(step));
        main->findChild<QAction*>("mniUserSet")->trigger();
        QVERIFY(f.modals().finished());
    };
    // A new number, a new kind and every flag, typed or set behind the form's back.
    openDialog([&](QDialog& dlg) {
        press(&dlg, "BtnEdit");
        // The number field is disabled in edit, but setText still changes it. The save must ignore
        // it, and no row 999 appears.
        QVERIFY(!field(&dlg, "UserID")->isEnabled());
        field(&dlg, "UserID")->setText("999");
        child<QComboBox>(&dlg, "CbKind")->setCurrentIndex(0);
        // Every permission box is matched by an object name of the form qx and digits, and all are
        // checked behind the hidden rights group.
        for (QCheckBox* box : dlg.findChildren<QCheckBox*>(QRegularExpression("^qx\\d+$")))
            box->setChecked(true);
        field(&dlg, "UserBz")->setText("改过");
        press(&dlg, "BtnSave");
    });
    QCOMPARE(f.messages().texts(), QStringList{"记录修改成功!"});
    RecordSet row = operatorRow(f.db(), "002");
    QCOMPARE(row.text(0, "备注"), QString("改过"));
    QCOMPARE(row.value(0, "类别").toInt(), 1);
    QCOMPARE(row.value(0, "qx44").toInt(), 0);
    // Only the remark is stored. The kind stays 1, qx44 stays 0 and the number is not changed.
    QVERIFY(operatorRow(f.db(), "999").isEmpty());
    // Reopened, the dialog still knows who this is: the own row only, no adding or deleting.
    openDialog([&](QDialog& dlg) {
        // Needed for the focus comparison below, as in the validation tests.
        QApplication::setActiveWindow(&dlg);
        QCOMPARE(child<QTableView>(&dlg, "LvUser")->model()->rowCount(), 1);
        QVERIFY(!child<QPushButton>(&dlg, "BtnAdd")->isEnabled());
        QVERIFY(!child<QPushButton>(&dlg, "BtnDelete")->isEnabled());
        // Taking the administrator's name is refused before anything is written.
        press(&dlg, "BtnEdit");
        field(&dlg, "UserName")->setText("系统管理员");
        press(&dlg, "BtnSave");
        QVERIFY(child<QGroupBox>(&dlg, "PnlEdit")->isVisible());
        QCOMPARE(QApplication::focusWidget(), field(&dlg, "UserName"));
    });
    // lastText, because the earlier success message is still recorded.
    QCOMPARE(f.messages().lastText(), QString("此用户名已经存在,请输入新的用户名 ！"));
    QCOMPARE(operatorRow(f.db(), "002").text(0, "用户名"), QString("店员"));
    // The clerk's checks read the clerk's own row, whatever the names are.
    QVERIFY(!HasPermission(f.db(), clerk, 46));
    QVERIFY(HasPermission(f.db(), f.operatorKey("001"), 46));
    // Two operators of one name cannot exist at all.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             Query(f.db(), "update manager set 用户名='系统管理员' where 编号='002'").exec());
}

// Operators 002 甲, 003 乙 and 004 bob exist. Name checks trim and ignore letter case, so " 甲 " and
// "BOB" are taken. The edit rows change 003 into another operator's number or name.
void TestOperators::takenNumberOrNameIsRefused_data() {
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString numberTaken = "此编号的用户已经存在,请输入新的编号 ！";
    const QString nameTaken = "此用户名已经存在,请输入新的用户名 ！";
    QTest::newRow("add: taken number") << true << "丙"
                                       << "002" << numberTaken << "UserID";
    QTest::newRow("add: taken name") << true << "甲"
                                     << "009" << nameTaken << "UserName";
    QTest::newRow("add: taken name, blanks around") << true << " 甲 "
                                                    << "009" << nameTaken << "UserName";
    QTest::newRow("add: taken name, other letter case") << true << "BOB"
                                                        << "009" << nameTaken << "UserName";
    QTest::newRow("edit: another's number") << false << "乙"
                                            << "002" << numberTaken << "UserID";
    QTest::newRow("edit: another's name") << false << "甲"
                                          << "003" << nameTaken << "UserName";
}

void TestOperators::takenNumberOrNameIsRefused() {
    QFETCH(bool, adding);
    QFETCH(QString, user);
    QFETCH(QString, number);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    test::Fixture f;
    f.addOperator("002", "甲", "1");
    f.addOperator("003", "乙", "1");
    f.addOperator("004", "bob", "1");
    // The table is snapshot before and compared row by row after, so a refused save must not touch
    // any column of any row.
    const RecordSet before = Query(f.db(), "select * from manager order by ID").open();
    TFrmuserset dlg(f.db(), f.operatorKey("001"));
    QVERIFY(dlg.load());
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    if (adding) {
        press(&dlg, "BtnAdd");
        fillOperator(&dlg, user, number, "pw");
    } else {
        selectRow(&dlg, "003");
        press(&dlg, "BtnEdit");
        field(&dlg, "UserName")->setText(user);
        field(&dlg, "UserID")->setText(number);
    }
    press(&dlg, "BtnSave");
    QCOMPARE(f.messages().texts(), QStringList{message});
    QCOMPARE(f.messages().shown().first().caption, QString("提醒"));
    QCOMPARE(f.messages().shown().first().icon, ui::Icon::Warning);
    // The focus lands on the field that caused the refusal: the number field for a taken number,
    // the name field for a taken name.
    QCOMPARE(QApplication::focusWidget(), field(&dlg, qPrintable(focus)));
    QVERIFY(child<QGroupBox>(&dlg, "PnlEdit")->isVisible());
    const RecordSet after = Query(f.db(), "select * from manager order by ID").open();
    QCOMPARE(after.rowCount(), before.rowCount());
    for (int r = 0; r < before.rowCount(); ++r)
        QCOMPARE(after.row(r), before.row(r));
}

// Deleted at another till while it was being edited: an error box, the edit stays open, nothing
// is written or added back.
void TestOperators::editOfOperatorDeletedMeanwhile() {
    test::Fixture f;
    f.addOperator("003", "乙", "1");
    TFrmuserset dlg(f.db(), f.operatorKey("001"));
    QVERIFY(dlg.load());
    dlg.show();
    selectRow(&dlg, "003");
    press(&dlg, "BtnEdit");
    field(&dlg, "UserName")->setText("丙");
    // The row is deleted behind the dialog's back, while its edit panel is open.
    Query(f.db(), "delete from manager where 编号='003'").exec();
    press(&dlg, "BtnSave");
    QCOMPARE(f.messages().texts(), QStringList{"这个操作员已不存在。"});
    QCOMPARE(f.messages().shown().first().icon, ui::Icon::Error);
    QVERIFY(child<QGroupBox>(&dlg, "PnlEdit")->isVisible());
    // Only 001 remains, so the save neither recreated 003 nor wrote anything else.
    QCOMPARE(Query(f.db(), "select count(*) from manager").open().value(0, 0).toInt(), 1);
}

// The key of a deleted operator has no rights. The dialog still loads, but shows an empty list and
// disables all three buttons.
void TestOperators::goneOperatorHasNoRights() {
    test::Fixture f;
    f.addOperator("002", "甲", "1");
    const qlonglong gone = f.operatorKey("002");
    Query(f.db(), "delete from manager where 编号='002'").exec();
    QVERIFY(!HasPermission(f.db(), gone, 1));
    TFrmuserset dlg(f.db(), gone);
    QVERIFY(dlg.load());
    QCOMPARE(child<QTableView>(&dlg, "LvUser")->model()->rowCount(), 0);
    for (const char* button : {"BtnAdd", "BtnEdit", "BtnDelete"})
        QVERIFY2(!child<QPushButton>(&dlg, button)->isEnabled(), button);
}

// With the edit panel open, the whole frame must fit a 1366 × 768 screen with 40 pixels of height
// left over.
void TestOperators::editorFitsASmallScreen() {
    test::Fixture f;
    TFrmuserset dlg(f.db(), f.operatorKey("001"));
    QVERIFY(dlg.load());
    dlg.show();
    press(&dlg, "BtnAdd");
    // Lets the layout and window geometry settle after the panel is shown, before the frame size
    // is read.
    QApplication::processEvents();
    const QSize editing = dlg.frameGeometry().size();
    QVERIFY2(editing.width() <= 1366 && editing.height() <= 768 - 40,
             qPrintable(QString("%1x%2").arg(editing.width()).arg(editing.height())));
}

QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
