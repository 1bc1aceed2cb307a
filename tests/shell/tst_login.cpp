/*
 * Drives the login dialog, the lock dialog and the main window's relogin and exit paths through a
 * test fixture. The fixture supplies the database and operators, records message boxes, scripts
 * modal dialogs and counts quits and process starts. Most tests queue a handler with
 * f.modals().then before constructing TFrm_Main, because that handler is what acts inside the
 * dialog the constructor opens. Data-driven cases cover password comparison, throttle delays and
 * the lock panel's centring arithmetic. Messages are checked by text, caption and icon from the
 * fixture's record.
 */
#include "shell/TFrmLock.h"
#include "shell/TFrmLogin.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

using namespace core;
using namespace shell;
using test::child;

namespace {

// Types a password into the login dialog and presses the button or a key.
auto typeAndLogin(const QString& user, const QString& password, int key = 0) {
    // The handler is returned and runs later, so it captures by value. findText gives -1 for an
    // unknown name, and setCurrentIndex(-1) then clears the selection instead of failing.
    return [user, password, key](QDialog& dlg) {
        auto* users = child<QComboBox>(&dlg, "CbUser");
        users->setCurrentIndex(users->findText(user));
        QTest::keyClicks(child<QLineEdit>(&dlg, "EdtPassword"), password);
        // A key of 0 means clicking BtnLogin. Any other value is sent to the password field as a
        // key press, for example Qt::Key_Return.
        if (key)
            QTest::keyClick(child<QLineEdit>(&dlg, "EdtPassword"), Qt::Key(key));
        else
            child<QPushButton>(&dlg, "BtnLogin")->click();
    };
}

} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void passwords_data();
    void passwords();
    void wrongPasswordWarnsAndClears();
    void wrongPasswordsSlowDownLaterTries_data();
    void wrongPasswordsSlowDownLaterTries();
    void loginWaitsAfterThreeWrongPasswords();
    void loginFillsOperatorFields();
    void cancelOrEscEndsWithoutMainWindow();
    void enterInUserListLogsIn();
    void hintFollowsSelectedOperator();
    void everyOperatorIsListed();
    void lockNeedsExactLoginText();
    void lockCannotBeClosedOtherwise();
    void lockExitAsksFirst();
    void lockPanelIsCentred_data();
    void lockPanelIsCentred();
    void reloginStartsNewRunWithoutExitQuestion();
    void exitAsksFirst();
};

// Only exact equality logs in: blanks are not trimmed and case matters. An empty stored password
// accepts an empty entry.
void TestLogin::passwords_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("right") << "abc"
                           << "abc" << true;
    QTest::newRow("wrong") << "abc"
                           << "abd" << false;
    QTest::newRow("empty typed") << "abc"
                                 << "" << false;
    QTest::newRow("trailing blank") << "abc"
                                    << "abc " << false;
    QTest::newRow("leading blank") << "abc"
                                   << " abc" << false;
    QTest::newRow("letter case counts") << "abc"
                                        << "ABC" << false;
    QTest::newRow("empty stored and typed") << ""
                                            << "" << true;
}

void TestLogin::passwords() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, loggedIn);
    test::Fixture f;
    f.addOperator("002", "收银员", stored);
    // Enter in the password field is the login button.
    f.modals().then([&](QDialog& dlg) {
        typeAndLogin("收银员", typed, Qt::Key_Return)(dlg);
        // A wrong password leaves the dialog open, so rejecting it ends the modal loop and the
        // constructor returns without a login.
        if (dlg.isVisible())
            dlg.reject();
    });
    TFrm_Main main(f.dm());
    QCOMPARE(main.loggedIn(), loggedIn);
    // A wrong try must give exactly one warning, and a right one must give none.
    QCOMPARE(f.messages().texts(), loggedIn ? QStringList{} : QStringList{"密码输入错误,请重新输入!"});
    if (!loggedIn) {
        QCOMPARE(f.messages().shown().first().caption, QString("警告"));
        QCOMPARE(f.messages().shown().first().icon, ui::Icon::Warning);
    }
}

void TestLogin::wrongPasswordWarnsAndClears() {
    test::Fixture f;
    f.modals().then([&](QDialog& dlg) {
        // The administrator's password is 888 in these tests, so 999 and 998 fail.
        typeAndLogin("系统管理员", "999")(dlg);
        QVERIFY(dlg.isVisible());
        auto* pass = child<QLineEdit>(&dlg, "EdtPassword");
        QVERIFY(pass->text().isEmpty());
        // With no active window the application may have no focus widget at all, hence the second
        // alternative.
        QVERIFY(pass->hasFocus() || QApplication::focusWidget() == nullptr);
        // Attempts are not limited.
        typeAndLogin("系统管理员", "998")(dlg);
        typeAndLogin("系统管理员", "888")(dlg);
    });
    TFrm_Main main(f.dm());
    QVERIFY(main.loggedIn());
    // Two wrong tries before 888 give two warnings. A third wrong try would add the throttle
    // notice.
    QCOMPARE(f.messages().shown().size(), 2);
}

void TestLogin::wrongPasswordsSlowDownLaterTries_data() {
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("delayMs");
    // No delay up to two failures. Three failures give 1000 ms, and each further failure doubles
    // it: 4 gives 2000, 5 gives 4000, 7 gives 16000. From 8 the delay is capped at 30000, where
    // doubling would give 32000.
    for (const auto& [failures, delay] : std::initializer_list<std::pair<int, int>>{
             {0, 0}, {2, 0}, {3, 1000}, {4, 2000}, {5, 4000}, {7, 16000}, {8, 30000}, {40, 30000}})
        QTest::newRow(qPrintable(QString::number(failures))) << failures << delay;
}

void TestLogin::wrongPasswordsSlowDownLaterTries() {
    QFETCH(int, failures);
    QFETCH(int, delayMs);
    PasswordThrottle throttle;
    for (int i = 0; i < failures; ++i)
        throttle.failed();
    QCOMPARE(throttle.delayBeforeCheckMs(), delayMs);
    // succeeded resets the count, so the next check is immediate again.
    throttle.succeeded();
    QCOMPARE(throttle.delayBeforeCheckMs(), 0);
}

// At the login: the fourth try in a row is checked only after a second, typed or not.
void TestLogin::loginWaitsAfterThreeWrongPasswords() {
    test::Fixture f;
    bool checkedLate = false;
    f.modals().then([&](QDialog& dlg) {
        for (const char* wrong : {"1", "2", "3"})
            typeAndLogin("系统管理员", wrong)(dlg);
        typeAndLogin("系统管理员", "888")(dlg);
        // Sampled right after the fourth click: the dialog must not be accepted yet, and BtnLogin
        // must be disabled while the one-second wait runs.
        checkedLate = dlg.result() != QDialog::Accepted && !child<QPushButton>(&dlg, "BtnLogin")->isEnabled();
        // Polls for up to 3000 ms until the delayed check accepts the right password.
        QTRY_VERIFY_WITH_TIMEOUT(dlg.result() == QDialog::Accepted, 3000);
    });
    TFrm_Main main(f.dm());
    QVERIFY(checkedLate);
    QVERIFY(main.loggedIn());
    // Three warnings; the last one also carries the notice about the wait.
    QCOMPARE(f.messages().texts().size(), 3);
    QCOMPARE(f.messages().texts().last(),
             QString("密码输入错误,请重新输入!\r\n已连续3次输错密码，下一次输入的密码要等1秒后才检查。"));
}

void TestLogin::loginFillsOperatorFields() {
    test::Fixture f;
    // Blanks at the start, middle and end of the stored password must reach the comparison
    // unchanged.
    f.addOperator("007", "王五", " pw 1");
    f.modals().then(typeAndLogin("王五", " pw 1"));
    TFrm_Main main(f.dm());
    QVERIFY(main.loggedIn());
    QCOMPARE(main.op(), QString("王五"));
    QCOMPARE(main.bm(), QString("007"));
    QCOMPARE(main.operatorKey(), f.operatorKey("007"));
    QCOMPARE(child<QLabel>(&main, "StaBarUser")->text(), QString(" 当前用户：王五"));
    // OP and Bm exist as line edits but must not be visible inside the main window.
    for (const char* hidden : {"OP", "Bm"})
        QVERIFY(!child<QLineEdit>(&main, hidden)->isVisibleTo(&main));
    // The password typed at login is kept nowhere in the window.
    for (const QLineEdit* field : main.findChildren<QLineEdit*>())
        QVERIFY(!field->text().contains("pw"));
}

void TestLogin::cancelOrEscEndsWithoutMainWindow() {
    test::Fixture f;
    // Cancel and, below, Escape both leave a constructed window that is not logged in.
    f.modals().then([](QDialog& dlg) { child<QPushButton>(&dlg, "BtnCancel")->click(); });
    TFrm_Main cancelled(f.dm());
    QVERIFY(!cancelled.loggedIn());

    f.modals().then([](QDialog& dlg) {
        QTest::keyClicks(child<QLineEdit>(&dlg, "EdtPassword"), "888");
        // A password is typed first to show that Escape discards it without a check or a message.
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    TFrm_Main escaped(f.dm());
    QVERIFY(!escaped.loggedIn());
    QVERIFY(f.messages().shown().isEmpty());
}

void TestLogin::enterInUserListLogsIn() {
    test::Fixture f;
    f.modals().then([](QDialog& dlg) {
        child<QLineEdit>(&dlg, "EdtPassword")->setText("888");
        auto* users = child<QComboBox>(&dlg, "CbUser");
        users->setFocus();
        // Return while the user list has focus must log in, just as the button would.
        QTest::keyClick(users, Qt::Key_Return);
    });
    TFrm_Main main(f.dm());
    QVERIFY(main.loggedIn());
}

void TestLogin::hintFollowsSelectedOperator() {
    test::Fixture f;
    f.addOperator("002", "甲", "123");
    // Index 0 is the administrator, 1 is 甲 with 123 and 2 is 乙 with 888. The hint follows the
    // selection, hidden for 1 and shown for 2.
    f.addOperator("003", "乙", "888"); // also the initial password: hint shown for any such operator
    TFrmLogin dlg(f.db());
    dlg.load();
    dlg.show();
    auto* users = child<QComboBox>(&dlg, "CbUser");
    auto* hint = child<QLabel>(&dlg, "LbPass");
    QCOMPARE(users->currentText(), QString("系统管理员"));
    // Shown once the dialog is on screen.
    QTRY_VERIFY(!hint->isHidden());
    QCOMPARE(hint->text(), QString("管理员初始密码:888"));
    users->setCurrentIndex(1);
    QVERIFY(hint->isHidden());
    users->setCurrentIndex(2);
    QVERIFY(!hint->isHidden());
}

void TestLogin::everyOperatorIsListed() {
    test::Fixture f;
    for (int i = 2; i <= 25; ++i)
        f.addOperator(QString("%1").arg(i, 3, 10, QChar('0')), QString("用户%1").arg(i), "1");
    TFrmLogin dlg(f.db());
    dlg.load();
    auto* users = child<QComboBox>(&dlg, "CbUser");
    QCOMPARE(users->count(), 25);
    QCOMPARE(users->itemText(24), QString("用户25"));
}

void TestLogin::lockNeedsExactLoginText() {
    test::Fixture f;
    f.addOperator("007", "王五", " pw ");
    TFrmLock lock(f.db(), f.operatorKey("007"), "王五");
    auto* pass = child<QLineEdit>(&lock, "PassEdit");
    QCOMPARE(child<QLabel>(&lock, "lbl2")->text(), QString("登录用户：王五"));
    QCOMPARE(child<QLabel>(&lock, "timer")->text(), QString("Time"));
    lock.show();
    // Each of these differs from " pw " only in its blanks. A wrong try leaves its text in the
    // edit, unlike the login dialog, which clears it.
    for (const QString wrong : {"pw", " pw", "pw "}) {
        pass->setText(wrong);
        child<QPushButton>(&lock, "BtnReturn")->click();
        QVERIFY(lock.isVisible());
        QCOMPARE(pass->text(), wrong); // the text stays
    }
    // The third wrong try in a row says that the next one waits.
    QCOMPARE(
        f.messages().texts(),
        (QStringList{"密码输入错误，请重新输入。", "密码输入错误，请重新输入。",
                     "密码输入错误，请重新输入。\r\n已连续3次输错密码，下一次输入的密码要等1秒后才检查。"}));
    // The lock's messages use a different caption and punctuation from the login warning.
    QCOMPARE(f.messages().shown().first().caption, QString("提示"));
    pass->setText(" pw ");
    // This fourth try is right but throttled: the edit is disabled until the delayed check accepts
    // and closes the lock within 3000 ms.
    QTest::keyClick(pass, Qt::Key_Return);
    QVERIFY(lock.isVisible());
    QVERIFY(!pass->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!lock.isVisible(), 3000);
    QCOMPARE(lock.result(), int(QDialog::Accepted));

    // With the operator's row gone, nothing lifts the lock.
    Query(f.db(), "delete from manager where 编号='007'").exec();
    // With a key that matches no remaining row, even the right text fails and the lock stays up.
    TFrmLock orphan(f.db(), f.operatorKey("001") + 1, "王五");
    orphan.show();
    child<QLineEdit>(&orphan, "PassEdit")->setText(" pw ");
    child<QPushButton>(&orphan, "BtnReturn")->click();
    QVERIFY(orphan.isVisible());
}

void TestLogin::lockCannotBeClosedOtherwise() {
    test::Fixture f;
    f.addOperator("007", "王五", "1");
    TFrmLock lock(f.db(), f.operatorKey("007"), "王五");
    lock.show();
    // Escape, Alt+F4 and close() are all refused. close() returning false shows the close event
    // was ignored.
    QTest::keyClick(&lock, Qt::Key_Escape);
    QVERIFY(lock.isVisible());
    QTest::keyClick(&lock, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(lock.isVisible());
    QVERIFY(!lock.close());
    QVERIFY(lock.isVisible());
    QVERIFY(lock.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(lock.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(f.messages().shown().isEmpty());
}

void TestLogin::lockExitAsksFirst() {
    test::Fixture f;
    f.addOperator("007", "王五", "1");
    TFrmLock lock(f.db(), f.operatorKey("007"), "王五");
    lock.show();
    // The fixture answers the next confirmation. No keeps the lock up without quitting, and Yes
    // quits once.
    f.messages().answer(ui::Answer::No);
    child<QPushButton>(&lock, "BtnExit")->click();
    QCOMPARE(f.quitCount(), 0);
    QVERIFY(lock.isVisible());
    f.messages().answer(ui::Answer::Yes);
    child<QPushButton>(&lock, "BtnExit")->click();
    QCOMPARE(f.quitCount(), 1);
    QCOMPARE(f.messages().texts(), QStringList(2, "你确定要退出本系统吗？"));
    QCOMPARE(f.messages().shown().first().caption, QString("提醒"));
}

void TestLogin::lockPanelIsCentred_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("panel");
    QTest::newRow("1024x768") << QSize(1024, 768) << QPoint(112, 84);
    QTest::newRow("half rounds down to even") << QSize(1025, 601) << QPoint(112, 0);
    QTest::newRow("half rounds up to even") << QSize(1027, 603) << QPoint(114, 2);
    QTest::newRow("smaller than panel") << QSize(640, 480) << QPoint(-80, -60);
}

void TestLogin::lockPanelIsCentred() {
    QFETCH(QSize, screen);
    QFETCH(QPoint, panel);
    QCOMPARE(TFrmLock::panelPosition(screen), panel);
}

void TestLogin::reloginStartsNewRunWithoutExitQuestion() {
    test::Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    main->show();
    // Answering No leaves the window visible with nothing started.
    f.messages().answer(ui::Answer::No);
    child<QToolButton>(main.get(), "Btn_ReLogin")->click();
    QVERIFY(f.started().isEmpty());
    QVERIFY(main->isVisible());

    f.messages().answer(ui::Answer::Yes);
    // The menu action takes the same path as the tool button. Yes starts the program's own
    // executable again, quits once and hides the window.
    main->findChild<QAction*>("mniReLogin")->trigger();
    QCOMPARE(f.started(), QList<QStringList>{{QCoreApplication::applicationFilePath()}});
    QCOMPARE(f.quitCount(), 1);
    QVERIFY(!main->isVisible());
    // Only the two relogin questions are recorded, so quitting this way skips the exit question.
    QCOMPARE(f.messages().texts(), QStringList(2, "确定要重新登录本软件吗？"));
    QCOMPARE(f.messages().shown().first().caption, QString("系统注销"));
}

void TestLogin::exitAsksFirst() {
    test::Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    main->show();
    f.messages().answer(ui::Answer::No);
    // With No, close() returns false and nothing quits. With Yes, the window closes and quits
    // once.
    QVERIFY(!main->close());
    QVERIFY(main->isVisible());
    QCOMPARE(f.quitCount(), 0);
    f.messages().answer(ui::Answer::Yes);
    QVERIFY(main->close());
    QCOMPARE(f.quitCount(), 1);
    QCOMPARE(f.messages().texts(), QStringList(2, "确定要退出本系统吗？"));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
