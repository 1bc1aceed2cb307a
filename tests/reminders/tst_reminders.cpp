/*
 * Exercises the three reminder windows (member birthdays, events and goods running low) against a
 * fixture database, with the clock fixed at 09:00 of a chosen day. A Run holds the fixture, the
 * clock, the logged-in main window and the names of reminder windows in the order each was shown.
 * Each test first seeds members, events or goods through Run, then logs in, then calls showMain to
 * bring the main window on screen, which is when the reminder pass runs. The free helpers read a
 * window's list through its ui::RecordModel, fetching every page first, and press buttons by
 * object name.
 */
#include "core/Clock.h"
#include "core/Permissions.h"
#include "core/RowWriter.h"
#include "goods/Install.h"
#include "reminders/Install.h"
#include "reminders/ReminderStore.h"
#include "reminders/ReminderWindows.h"
#include "reminders/TFrm_EventTx.h"
#include "reminders/TFrm_KcTx.h"
#include "reminders/TFrm_SRTx.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"
#include "ui/RecordModel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace test;

namespace {

// A run logged in on a fixed day, with the reminders plugged in.
struct Run {
    Fixture f;
    // Set to 09:00 of the Run's day; birthdaysOfADayAndOfTheMonth later moves it through
    // core::Clock::set while the Run is alive.
    FixedClock clock;
    std::unique_ptr<shell::TFrm_Main> main;
    QStringList opened; // reminder windows in the order they came up

    // The reminders are installed at construction, so every test must build its Run before logging
    // in; reorderLevelSetOnTheGoodsPage installs goods on top.
    explicit Run(const QDate& today)
        : clock(QDateTime(today, QTime(9, 0))) {
        reminders::install();
    }
    ~Run() {
        // The main window is destroyed before the subsystems are cleared, so no window outlives
        // what was installed for it.
        main.reset();
        shell::Subsystems::clear();
    }
    // The recorders are installed only after the login, so shows before then are not counted. Each
    // recorder is parented to the window it watches and is deleted with it.
    void login(const QString& user = "系统管理员", const QString& password = "888") {
        main = f.loginAs(user, password);
        for (QWidget* w : {static_cast<QWidget*>(&birthdays()), static_cast<QWidget*>(&events()),
                           static_cast<QWidget*>(&lowStock())})
            w->installEventFilter(new ShowRecorder(this, w));
    }
    // Dereferences what ReminderWindows::of returns, so it needs a login first: main must be set.
    reminders::ReminderWindows& windows() { return *reminders::ReminderWindows::of(*main); }
    reminders::TFrm_SRTx& birthdays() { return windows().birthdays(); }
    reminders::TFrm_EventTx& events() { return windows().events(); }
    reminders::TFrm_KcTx& lowStock() { return windows().lowStock(); }
    // Inserts a Spb row with 库存 as the stock and 库存下限 as the level, naming the goods after its
    // code.
    void goods(const QString& code, double stock, double level) {
        core::insertRow(
            f.db(), "Spb",
            {{"编码", code}, {"名称", "商品" + code}, {"单位", "个"}, {"库存", stock}, {"库存下限", level}});
    }

    // The main window comes on screen (or back to it), as after the login.
    void showMain() {
        // Hiding first makes show deliver a fresh Show event even when the window was already
        // visible, so each call is a new pass.
        main->hide();
        main->show();
        QCoreApplication::processEvents();
        // The second round delivers events posted while the first round ran, such as the Show of a
        // reminder window opened by the pass.
        QCoreApplication::processEvents();
    }
    void member(const QString& card, const QString& birthday) {
        // The birthday is month and day as four digits, for example "0229". An empty text means no
        // birthday.
        addMember(f.db(), {{"会员卡号", card}, {"姓名", "会员" + card}, {"生日", birthday}});
    }
    void event(const QString& title, const QDate& date, const QString& state) {
        // The content is derived from the title, for example "今天" gets "今天的内容", which
        // newAndChangedEvents checks in the edit dialog.
        reminders::addEvent(f.db(), {title, title + "的内容", date, state});
    }

    struct ShowRecorder : QObject {
        Run* run;
        ShowRecorder(Run* r, QObject* parent)
            : QObject(parent)
            , run(r) {}
        // Appends on every Show, so a window shown twice appears twice in opened. Returning false
        // lets the event go on to the window.
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::Show)
                run->opened << watched->objectName();
            return false;
        }
    };
};

// The texts of one column of a window's list.
QStringList column(QWidget& window, const QString& field) {
    // The cast assumes the list's model is a ui::RecordModel. Every page is fetched first, so
    // rowCount covers the whole result, not just the first page.
    auto* model = static_cast<ui::RecordModel*>(child<QTableView>(&window, "Dbg1")->model());
    while (model->canFetchMore({}))
        model->fetchMore({});
    QStringList values;
    for (int r = 0; r < model->rowCount(); ++r)
        values << model->fieldValue(r, field).toString();
    return values;
}

// The codes the low-stock window lists.
QStringList lowCodes(reminders::TFrm_KcTx& window) {
    // Same as column, but on the low-stock window's own table (DbgKcTx) and always on its 编码
    // field.
    auto* model = static_cast<ui::RecordModel*>(child<QTableView>(&window, "DbgKcTx")->model());
    while (model->canFetchMore({}))
        model->fetchMore({});
    QStringList codes;
    for (int r = 0; r < model->rowCount(); ++r)
        codes << model->fieldValue(r, "编码").toString();
    return codes;
}

// Goods at, below and above their level, and goods without one (0), of which one is out of stock.
void addGoods(Run& run) {
    // Listed as low when the stock is at or below a level above 0. G1 (2 ≤ 5), G2 (5 ≤ 5) and G4
    // (0.5 ≤ 0.5) qualify. G3 (6 > 5) does not. N1 and N2 have level 0 and are never listed, even
    // N2 with stock −3.
    run.goods("G1", 2, 5);
    run.goods("G2", 5, 5);
    run.goods("G3", 6, 5);
    run.goods("G4", 0.5, 0.5);
    run.goods("N1", 0, 0);
    run.goods("N2", -3, 0);
}

void press(QWidget& window, const char* name) {
    // child looks the button up by object name, and click runs its handler synchronously.
    child<QPushButton>(&window, name)->click();
}

} // namespace

class TestReminders : public QObject {
    Q_OBJECT
private slots:
    void birthdayKeys_data();
    void birthdayKeys();
    void birthdaysOfADayAndOfTheMonth();
    void birthdayExport();
    void windowsNeedTheirPermissions();
    void reminderPassOrderAndOnce();
    void reminderPassEventsOnly();
    void reminderPassRepeatsUntilSomethingIsFound();
    void eventsByStateDateAndAll();
    void newAndChangedEvents();
    void focusComesBackAfterSaving();
    void deleteEvent();
    void changeOfAnEventDeletedMeanwhile();
    void eventListsUseIndexes();
    void lowStockAfterLogin();
    void lowStockWithTheOtherReminders();
    void lowStockNeedsRight5();
    void noLowStockNoWindow();
    void reorderLevelSetOnTheGoodsPage();
};

// In a common year 28 February also yields "0229", so members born on 29 February are reminded. In
// a leap year the 29th comes in its own right, and 1 March never takes "0229".
void TestReminders::birthdayKeys_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("an ordinary day") << QDate(2027, 3, 15) << QStringList{"0315"};
    QTest::newRow("28 February of a common year") << QDate(2027, 2, 28) << QStringList{"0228", "0229"};
    QTest::newRow("28 February of a leap year") << QDate(2028, 2, 28) << QStringList{"0228"};
    QTest::newRow("29 February") << QDate(2028, 2, 29) << QStringList{"0229"};
    QTest::newRow("1 March of a common year") << QDate(2027, 3, 1) << QStringList{"0301"};
}

void TestReminders::birthdayKeys() {
    QFETCH(QDate, day);
    QFETCH(QStringList, keys);
    // Called as month, day, year, which is not the order QDate uses.
    QCOMPARE(reminders::birthdayKeys(day.month(), day.day(), day.year()), keys);
}

void TestReminders::birthdaysOfADayAndOfTheMonth() {
    // Today is 2027-02-10. The members include an impossible day (0231) and one with no birthday.
    Run run(QDate(2027, 2, 10));
    run.member("A0315", "0315");
    run.member("A0229", "0229");
    run.member("A0231", "0231");
    run.member("A0228", "0228");
    run.member("A0210", "0210");
    run.member("NONE", "");
    run.login();
    // Cleared after the login, so only messages caused by the window are checked.
    run.f.messages().clear();
    run.main->findChild<QAction*>("mniSRTx")->trigger();
    reminders::TFrm_SRTx& w = run.birthdays();
    QVERIFY(w.isVisible());
    // The day lists start at today.
    QCOMPARE(child<QComboBox>(&w, "HyMonth")->currentText(), QString("02"));
    QCOMPARE(child<QComboBox>(&w, "Hyday")->currentText(), QString("10"));

    // btn1 lists the day chosen in the combos, which start at today: 02/10 gives A0210 only.
    press(w, "btn1");
    QCOMPARE(column(w, "会员卡号"), QStringList{"A0210"});
    // 28 February of a common year also remembers those born on the 29th.
    child<QComboBox>(&w, "Hyday")->setCurrentText("28");
    press(w, "btn1");
    // 28 February 2027 gives the keys 0228 and 0229. The members come in the order they were
    // added, so A0229 comes before A0228.
    QCOMPARE(column(w, "会员卡号"), (QStringList{"A0229", "A0228"}));
    // The month, whatever the lists say, includes an impossible day and never an empty birthday.
    child<QComboBox>(&w, "HyMonth")->setCurrentText("03");
    // The month follows the clock (February), not HyMonth's "03": A0315 and the empty birthday
    // stay out, and 0231 counts as a February birthday.
    press(w, "btn2");
    QCOMPARE(column(w, "会员卡号"), (QStringList{"A0229", "A0231", "A0228", "A0210"}));
    QVERIFY(run.f.messages().texts().isEmpty());

    child<QComboBox>(&w, "Hyday")->setCurrentText("16");
    // 03/16 matches no member, so a message is shown and the list empties, while its column
    // headers stay.
    press(w, "btn1");
    QCOMPARE(run.f.messages().texts(), QStringList{"今天没有要过生日的会员 ！"});
    QVERIFY(column(w, "会员卡号").isEmpty());
    QCOMPARE(child<QTableView>(&w, "Dbg1")->model()->headerData(1, Qt::Horizontal).toString(),
             QString("会员姓名"));

    run.f.messages().clear();
    // The clock moves to 1 April. No member is born in April, so the month list gives its own
    // empty-month message.
    core::Clock::set(QDateTime(QDate(2027, 4, 1), QTime(9, 0)));
    press(w, "btn2");
    QCOMPARE(run.f.messages().texts(), QStringList{"本月没有要过生日的会员 ！"});

    press(w, "BtnExit");
    QVERIFY(!w.isVisible());
    // Opened again, it shows what it was left with.
    child<QComboBox>(&w, "HyMonth")->setCurrentText("03");
    child<QComboBox>(&w, "Hyday")->setCurrentText("15");
    press(w, "btn1");
    run.main->findChild<QAction*>("mniSRTx")->trigger();
    QCOMPARE(column(w, "会员卡号"), QStringList{"A0315"});
}

void TestReminders::birthdayExport() {
    Run run(QDate(2027, 3, 15));
    run.member("A1", "0315");
    // Right 40 (export) is withheld here and granted later through setFlag.
    run.f.addOperator("002", "收银员", "1", 1, {40});
    int exported = -1;
    // The exporter is replaced so that the test sees the model shown and counts the first page of
    // at most 100 rows instead of writing a file.
    shell::Subsystems::setListExporter(
        [&](const ui::RecordModel& shown, std::unique_ptr<core::ListSource> rows, QWidget*) {
            QCOMPARE(shown.objectName(), QString("会员生日提醒"));
            exported = rows->next(100).rowCount();
        });
    run.login("收银员", "1");
    reminders::TFrm_SRTx& w = run.birthdays();
    run.f.messages().clear();
    // With the list still empty, the no-records message comes before any right check.
    press(w, "btn3");
    QCOMPARE(run.f.messages().texts(), QStringList{"列表中没有要导出的记录。"});
    press(w, "btn1");
    run.f.messages().clear();
    press(w, "btn3");
    QCOMPARE(run.f.messages().texts(), QStringList{"你没有进行此操作的权限,权限标识40,请与管理员联系 ！"});
    QCOMPARE(exported, -1);

    run.f.setFlag("收银员", 40, true);
    // The right is set without logging in again, so the check reads it at the moment the button is
    // pressed.
    press(w, "btn3");
    QCOMPARE(exported, 1);
}

void TestReminders::windowsNeedTheirPermissions() {
    Run run(QDate(2027, 3, 15));
    // Rights 21, 22, 59, 60 and 61 are withheld: the two windows and the event add, edit and
    // delete.
    run.f.addOperator("002", "收银员", "1", 1, {21, 22, 59, 60, 61});
    run.login("收银员", "1");
    run.f.messages().clear();
    run.main->findChild<QAction*>("mniSRTx")->trigger();
    run.main->findChild<QAction*>("mniEventTx")->trigger();
    QVERIFY(!run.birthdays().isVisible());
    QVERIFY(!run.events().isVisible());
    run.event("旧事件", QDate(2027, 3, 1), reminders::kEventOpen);
    // The list is filled by calling the handler directly, since the window itself was refused and
    // stays hidden.
    run.events().BtnListAll_HyClick();
    for (const char* button : {"BtnAdd_Hy", "BtnEdit_Hy", "Btndel_Hy"})
        press(run.events(), button);
    // Refusals arrive in the order of the calls: the two menu actions, then the three buttons.
    QCOMPARE(run.f.messages().texts(), (QStringList{"你没有进行此操作的权限,权限标识21,请与管理员联系 ！",
                                                    "你没有进行此操作的权限,权限标识22,请与管理员联系 ！",
                                                    "你没有进行此操作的权限,权限标识59,请与管理员联系 ！",
                                                    "你没有进行此操作的权限,权限标识60,请与管理员联系 ！",
                                                    "你没有进行此操作的权限,权限标识61,请与管理员联系 ！"}));
    // The refused buttons open no dialog, so no scripted dialog is left waiting.
    QVERIFY(run.f.modals().finished());
}

void TestReminders::reminderPassOrderAndOnce() {
    // 28 February 2027 falls in a common year, so B1 (0228) and B2 (0229) are reminded and B3
    // (0301) is not. Only the open event of today counts, not the done one or yesterday's.
    Run run(QDate(2027, 2, 28));
    run.member("B1", "0228");
    run.member("B2", "0229");
    run.member("B3", "0301");
    run.event("今天", QDate(2027, 2, 28), reminders::kEventOpen);
    run.event("今天已完成", QDate(2027, 2, 28), reminders::kEventDone);
    run.event("昨天", QDate(2027, 2, 27), reminders::kEventOpen);
    run.login();
    QVERIFY(!run.birthdays().isVisible());
    run.showMain();
    // Birthdays come up before events.
    QCOMPARE(run.opened, (QStringList{"TFrm_SRTx", "TFrm_EventTx"}));
    QCOMPARE(column(run.birthdays(), "会员卡号"), (QStringList{"B1", "B2"}));
    QCOMPARE(column(run.events(), "Title"), QStringList{"今天"});
    QVERIFY(run.f.messages().texts().isEmpty());

    // Closed, minimised and restored, uncovered: neither comes back by itself.
    run.birthdays().hide();
    run.events().hide();
    run.main->showMinimized();
    run.showMain();
    // A new open event for today does not reopen the window once a pass has found something.
    run.event("后来的", QDate(2027, 2, 28), reminders::kEventOpen);
    run.showMain();
    QVERIFY(!run.birthdays().isVisible());
    QVERIFY(!run.events().isVisible());
    QCOMPARE(run.opened.size(), 2);
}

// Here the first pass finds only an event. The birthday check keeps running on later passes, while
// the event window, once shown, is not shown again.
void TestReminders::reminderPassEventsOnly() {
    Run run(QDate(2027, 3, 15));
    run.member("C1", "0316");
    run.event("今天", QDate(2027, 3, 15), reminders::kEventOpen);
    run.login();
    run.showMain();
    QCOMPARE(run.opened, QStringList{"TFrm_EventTx"});
    run.events().hide();
    run.showMain();
    QCOMPARE(run.opened, QStringList{"TFrm_EventTx"});
    // The birthday check still runs on every pass.
    run.member("C2", "0315");
    run.showMain();
    QCOMPARE(run.opened, (QStringList{"TFrm_EventTx", "TFrm_SRTx"}));
}

// Done events do not count, so the pass finds nothing, says nothing and repeats on the next show
// until an open event appears.
void TestReminders::reminderPassRepeatsUntilSomethingIsFound() {
    Run run(QDate(2027, 3, 15));
    run.event("已完成", QDate(2027, 3, 15), reminders::kEventDone);
    run.login();
    run.showMain();
    run.showMain();
    QVERIFY(run.opened.isEmpty());
    QVERIFY(run.f.messages().texts().isEmpty());
    run.event("新的", QDate(2027, 3, 15), reminders::kEventOpen);
    run.showMain();
    QCOMPARE(run.opened, QStringList{"TFrm_EventTx"});
}

void TestReminders::eventsByStateDateAndAll() {
    Run run(QDate(2027, 3, 15));
    run.event("一", QDate(2027, 3, 15), reminders::kEventOpen);
    run.event("二", QDate(2027, 3, 15), reminders::kEventDone);
    run.event("三", QDate(2027, 3, 14), reminders::kEventOpen);
    run.login();
    run.main->findChild<QAction*>("mniEventTx")->trigger();
    reminders::TFrm_EventTx& w = run.events();
    QVERIFY(w.isVisible());
    // Not loaded before any list operation.
    QVERIFY(column(w, "Title").isEmpty());
    QCOMPARE(child<QComboBox>(&w, "TxState")->currentText(), QString("未完成"));
    QCOMPARE(child<QDateEdit>(&w, "TxDate")->date(), QDate(2027, 3, 15));

    // BtnListAll_Hy ignores both state and date: all three events, in the order they were added.
    press(w, "BtnListAll_Hy");
    QCOMPARE(column(w, "Title"), (QStringList{"一", "二", "三"}));
    child<QComboBox>(&w, "TxState")->setCurrentText("已完成");
    // Changing the state combo lists again at once, by state alone: "三" of 3/14 is among the open
    // events although the date reads 3/15.
    QCOMPARE(column(w, "Title"), QStringList{"二"});
    child<QComboBox>(&w, "TxState")->setCurrentText("未完成");
    QCOMPARE(column(w, "Title"), (QStringList{"一", "三"}));
    child<QDateEdit>(&w, "TxDate")->setDate(QDate(2027, 3, 14));
    // Btn_JFDhCx2 lists by the date and the state together: open on 3/14 gives "三" only.
    press(w, "Btn_JFDhCx2");
    QCOMPARE(column(w, "Title"), QStringList{"三"});
    QCOMPARE(column(w, "Alert_date"), QStringList{"2027-03-14"});
    QVERIFY(run.f.messages().texts().isEmpty());
}

// After a new event is saved the event window has the focus back: the next key goes to it, not
// nowhere.
void TestReminders::focusComesBackAfterSaving() {
    Run run(QDate(2027, 3, 15));
    run.login();
    reminders::TFrm_EventTx& w = run.events();
    w.show();
    // The window has to be active first, otherwise focus returning to it proves nothing.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    run.f.modals().then([&](QDialog& dlg) {
        child<QLineEdit>(&dlg, "TxTitle")->setText("盘点");
        press(dlg, "BtnAdd");
    });
    press(w, "BtnAdd_Hy");
    QCOMPARE(run.f.messages().lastText(), QString("新建事件提醒成功 ！"));
    // QTRY_VERIFY polls, because focus can come back after the dialog has closed and events have
    // been processed.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &w);
}

void TestReminders::newAndChangedEvents() {
    Run run(QDate(2027, 3, 15));
    run.event("今天", QDate(2027, 3, 15), reminders::kEventOpen);
    run.login();
    reminders::TFrm_EventTx& w = run.events();
    run.f.messages().clear();

    // Never loaded: adding loads the list first, and the new row joins it.
    const QString fifty(50, QChar(0x4e00));
    run.f.modals().then([&](QDialog& dlg) {
        QCOMPARE(dlg.windowTitle(), QString("新建事件提醒"));
        QCOMPARE(child<QComboBox>(&dlg, "TxState")->currentText(), QString("未完成"));
        QCOMPARE(child<QDateEdit>(&dlg, "TxDate")->date(), QDate(2027, 3, 15));
        press(dlg, "BtnAdd");
        QCOMPARE(run.f.messages().lastText(), QString("提醒标题不能为空，请输入提醒标题"));
        // A rejected save leaves the dialog open, or at least not accepted.
        QVERIFY(dlg.isVisible() || dlg.result() == 0);
        child<QLineEdit>(&dlg, "TxTitle")->setText(fifty + "多");
        child<QPlainTextEdit>(&dlg, "TxContent")->setPlainText("第一行\n第二行");
        child<QDateEdit>(&dlg, "TxDate")->setDate(QDate(2027, 4, 1));
        press(dlg, "BtnAdd");
    });
    press(w, "BtnAdd_Hy");
    QCOMPARE(run.f.messages().texts(),
             (QStringList{"提醒标题不能为空，请输入提醒标题", "新建事件提醒成功 ！"}));
    // The empty-title message is a warning, unlike the general error box in
    // changeOfAnEventDeletedMeanwhile.
    QCOMPARE(run.f.messages().shown().first().caption, QString("警告"));
    QCOMPARE(column(w, "Title"), (QStringList{"今天", fifty}));
    QCOMPARE(column(w, "Content").last(), QString("第一行\n第二行"));
    QCOMPARE(column(w, "Alert_date").last(), QString("2027-04-01"));

    // A new row shows in the list of today's open events although it is for another day, until
    // the next list operation.
    w.BtnSetClick();
    run.f.modals().then([&](QDialog& dlg) {
        child<QLineEdit>(&dlg, "TxTitle")->setText("下周");
        child<QDateEdit>(&dlg, "TxDate")->setDate(QDate(2027, 3, 22));
        press(dlg, "BtnAdd");
    });
    press(w, "BtnAdd_Hy");
    QCOMPARE(column(w, "Title"), (QStringList{"今天", "下周"}));
    w.BtnSetClick();
    QCOMPARE(column(w, "Title"), QStringList{"今天"});

    // Marked done: still listed, no longer raised.
    run.f.messages().clear();
    // Row 0 is the one the edit dialog opens on, prefilled with its title and content.
    child<QTableView>(&w, "Dbg1")->selectRow(0);
    run.f.modals().then([&](QDialog& dlg) {
        QCOMPARE(dlg.windowTitle(), QString("修改事件提醒"));
        QCOMPARE(child<QPushButton>(&dlg, "BtnAdd")->text(), QString("修改事件提醒"));
        QCOMPARE(child<QLineEdit>(&dlg, "TxTitle")->text(), QString("今天"));
        QCOMPARE(child<QPlainTextEdit>(&dlg, "TxContent")->toPlainText(), QString("今天的内容"));
        child<QComboBox>(&dlg, "TxState")->setCurrentText("已完成");
        press(dlg, "BtnAdd");
    });
    press(w, "BtnEdit_Hy");
    QCOMPARE(run.f.messages().texts(), QStringList{"修改事件提醒成功 ！"});
    // The row stays in today's list with its new state, while anyOpenEventOn no longer finds an
    // open event for today.
    QCOMPARE(column(w, "Alert_State"), QStringList{"已完成"});
    QVERIFY(!reminders::anyOpenEventOn(run.f.db(), QDate(2027, 3, 15)));
    child<QComboBox>(&w, "TxState")->setCurrentText("已完成");
    QCOMPARE(column(w, "Title"), QStringList{"今天"});
    QVERIFY(run.f.modals().finished());

    // Editing with an empty list does nothing.
    child<QDateEdit>(&w, "TxDate")->setDate(QDate(2030, 1, 1));
    press(w, "Btn_JFDhCx2");
    press(w, "BtnEdit_Hy");
    press(w, "Btndel_Hy");
    QCOMPARE(run.f.modals().unexpected(), 0);
    // The one message is the earlier save's: edit and delete on an empty list open no dialog and
    // say nothing.
    QCOMPARE(run.f.messages().texts().size(), 1);
}

void TestReminders::deleteEvent() {
    Run run(QDate(2027, 3, 15));
    run.event("一", QDate(2027, 3, 15), reminders::kEventOpen);
    run.event("二", QDate(2027, 3, 16), reminders::kEventOpen);
    run.login();
    reminders::TFrm_EventTx& w = run.events();
    press(w, "BtnListAll_Hy");
    // Row 1 is "二".
    child<QTableView>(&w, "Dbg1")->selectRow(1);
    run.f.messages().clear();
    // Each press asks again. No, then Enter, then Yes: only Yes deletes, so Enter acts as a
    // refusal.
    run.f.messages().answer(ui::Answer::No);
    press(w, "Btndel_Hy");
    QCOMPARE(column(w, "Title"), (QStringList{"一", "二"}));
    run.f.messages().pressEnter();
    press(w, "Btndel_Hy");
    QCOMPARE(column(w, "Title"), (QStringList{"一", "二"}));
    run.f.messages().answer(ui::Answer::Yes);
    press(w, "Btndel_Hy");
    QCOMPARE(run.f.messages().texts(), (QStringList{"确定要删除此事件吗？ ", "确定要删除此事件吗？ ",
                                                    "确定要删除此事件吗？ ", "事件删除成功 ！"}));
    QCOMPARE(column(w, "Title"), QStringList{"一"});
    // The row is gone from EventTxb, not just from the list.
    QCOMPARE(core::Query(run.f.db(), "select Title from EventTxb").open().rowCount(), 1);
}

// Deleted at another till while the dialog was open: the save says so in the general error box and
// the dialog stays open.
void TestReminders::changeOfAnEventDeletedMeanwhile() {
    Run run(QDate(2027, 3, 15));
    run.event("今天", QDate(2027, 3, 15), reminders::kEventOpen);
    run.login();
    reminders::TFrm_EventTx& w = run.events();
    press(w, "BtnListAll_Hy");
    child<QTableView>(&w, "Dbg1")->selectRow(0);
    run.f.messages().clear();
    run.f.modals().then([&](QDialog& dlg) {
        // The delete runs from inside the dialog, so the row disappears between opening the dialog
        // and saving.
        core::Query(run.f.db(), "delete from EventTxb").exec();
        child<QLineEdit>(&dlg, "TxTitle")->setText("改过");
        press(dlg, "BtnAdd");
        // The failed save leaves the dialog unaccepted. The test rejects it itself to end the
        // modal.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        dlg.reject();
    });
    press(w, "BtnEdit_Hy");
    QCOMPARE(run.f.messages().texts(), QStringList{"事件【改过】已经不在事件提醒表中。"});
    // The caption is the application title and the icon an error, unlike the warning for an empty
    // title.
    QCOMPARE(run.f.messages().shown().last().caption, ui::appTitle());
    QCOMPARE(run.f.messages().shown().last().icon, ui::Icon::Error);
    QCOMPARE(core::Query(run.f.db(), "select count(*) from EventTxb").open().value(0, 0).toInt(), 0);
}

void TestReminders::eventListsUseIndexes() {
    // No Run and no login: only the store functions are called, and every statement they send is
    // recorded.
    Fixture f;
    QStringList statements;
    f.db().setStatementObserver([&](const QString& sql) { statements << sql; });
    const QDate today(2027, 3, 15);
    for (const core::ListQuery& q :
         {reminders::eventsOn(today), reminders::eventsInState(reminders::kEventDone),
          reminders::openEventsOn(today), reminders::birthdaysOn(reminders::birthdayKeys(2, 28, 2027)),
          reminders::birthdaysInMonth(3)})
        core::pagedList(f.db(), q)->next(10);
    reminders::anyOpenEventOn(f.db(), today);
    reminders::anyBirthday(f.db(), {"0315"});
    // The goods running low: a few among many goods.
    core::pagedList(f.db(), reminders::goodsRunningLow())->next(10);
    reminders::anyGoodsRunningLow(f.db());
    f.db().setStatementObserver(nullptr);
    // An empty result means no statement read EventTxb, Member or Spb in full.
    QCOMPARE(fullScans(f.db(), statements, {"EventTxb", "Member", "Spb"}), QStringList());
}

// After the login the low-stock window lists the goods at or below their level, once in the run.
void TestReminders::lowStockAfterLogin() {
    Run run(QDate(2027, 3, 15));
    addGoods(run);
    run.login();
    // The window waits for the main window to come on screen.
    QVERIFY(!run.lowStock().isVisible());
    run.showMain();
    QCOMPARE(run.opened, QStringList{"TFrm_KcTx"});
    QCOMPARE(run.lowStock().windowTitle(), QString("商品库存提醒"));
    QCOMPARE(lowCodes(run.lowStock()), (QStringList{"G1", "G2", "G4"}));
    QCOMPARE(child<QLabel>(&run.lowStock(), "LbKcTxCount")->text(), QString("共 3 种商品"));
    QVERIFY(run.f.messages().texts().isEmpty());
    // The list has the focus: Esc closes the window.
    QCOMPARE(run.lowStock().focusWidget(), child<QWidget>(&run.lowStock(), "DbgKcTx"));
    QTest::keyClick(&run.lowStock(), Qt::Key_Escape);
    QVERIFY(!run.lowStock().isVisible());

    // Not again in this run; 刷新 reads the goods afresh.
    run.goods("G5", 1, 1);
    run.showMain();
    // Still one entry: the low-stock window comes up once per run, even with G5 now at its level
    // (1 ≤ 1).
    QCOMPARE(run.opened.size(), 1);
    press(run.lowStock(), "BtnRefresh");
    QCOMPARE(lowCodes(run.lowStock()), (QStringList{"G1", "G2", "G4", "G5"}));
    // With every stock at 100 nothing is at its level, so the refresh lists nothing and says so.
    core::Query(run.f.db(), "update Spb set 库存=100").exec();
    press(run.lowStock(), "BtnRefresh");
    QCOMPARE(lowCodes(run.lowStock()), QStringList{});
    QCOMPARE(run.f.messages().texts(), QStringList{"现在没有库存低于或等于库存下限的商品。"});
}

// With today's birthdays the low-stock window opens after the others, cascaded from them.
void TestReminders::lowStockWithTheOtherReminders() {
    Run run(QDate(2027, 3, 15));
    run.member("B1", "0315");
    run.event("今天", QDate(2027, 3, 15), reminders::kEventOpen);
    addGoods(run);
    run.login();
    run.showMain();
    QCOMPARE(run.opened, (QStringList{"TFrm_SRTx", "TFrm_EventTx", "TFrm_KcTx"}));
    // Shown after the others at a different position, so it does not cover the event window.
    QVERIFY(run.lowStock().pos() != run.events().pos());
    QCOMPARE(lowCodes(run.lowStock()), (QStringList{"G1", "G2", "G4"}));
}

// Without right 5 (商品管理) the window does not open and nothing is said; 刷新 in a window
// opened before the right was taken away is refused and shows no goods.
void TestReminders::lowStockNeedsRight5() {
    Run run(QDate(2027, 3, 15));
    addGoods(run);
    // Right 5 is withheld at first.
    run.f.addOperator("002", "店员", "123", 1, {core::kRightGoods});
    run.login("店员", "123");
    run.showMain();
    QVERIFY(run.opened.isEmpty());
    QVERIFY(run.f.messages().texts().isEmpty());
    run.f.setFlag("店员", core::kRightGoods, true);
    // Nothing was found on the first pass, so the next pass checks again and now opens the window.
    run.showMain();
    QCOMPARE(run.opened, QStringList{"TFrm_KcTx"});
    run.f.setFlag("店员", core::kRightGoods, false);
    // The right is taken back after the window opened, and the refresh checks it again.
    press(run.lowStock(), "BtnRefresh");
    QCOMPARE(run.f.messages().texts(), QStringList{core::permissionRefusalText(core::kRightGoods)});
    QCOMPARE(lowCodes(run.lowStock()), QStringList{});
}

void TestReminders::noLowStockNoWindow() {
    Run run(QDate(2027, 3, 15));
    // G3 is above its level and N1 has no level, so the pass finds nothing and stays silent.
    run.goods("G3", 6, 5);
    run.goods("N1", 0, 0);
    run.login();
    run.showMain();
    QVERIFY(run.opened.isEmpty());
    QVERIFY(run.f.messages().texts().isEmpty());
}

// The operator sets an item's reorder level on the goods page; at the next login the item is
// listed as running low.
void TestReminders::reorderLevelSetOnTheGoodsPage() {
    Run run(QDate(2027, 3, 15));
    goods::install();
    // Stock 6 with level 0 is not low.
    run.goods("G3", 6, 0);
    run.login();
    run.showMain();
    QVERIFY(run.opened.isEmpty());
    run.main->switchToPage(shell::Page::Goods, core::kRightGoods);
    auto* grid = child<QTableView>(run.main.get(), "DbGSpb");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    child<QPushButton>(run.main.get(), "BtnEdit_Sp")->click();
    auto* level = child<QLineEdit>(run.main.get(), "SpKcXx");
    level->clear();
    // The level becomes 6, and 6 ≤ 6 makes G3 low.
    typeText(level, "6");
    child<QPushButton>(run.main.get(), "BtnSave_Sp")->click();
    QCOMPARE(run.f.messages().texts(), QStringList{"商品【商品G3】修改成功 ！"});

    // A new login gives a new main window and a new pass. opened is not cleared, but the first
    // pass recorded nothing.
    run.main.reset();
    run.login();
    run.showMain();
    QCOMPARE(run.opened, QStringList{"TFrm_KcTx"});
    QCOMPARE(lowCodes(run.lowStock()), QStringList{"G3"});
}

QTEST_MAIN(TestReminders)
#include "tst_reminders.moc"
