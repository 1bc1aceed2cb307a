/*
 * Checks the main window after logging in through the fixture. Each permission-guarded entry is
 * tried with its flag off and on. Captions, Alt letters and button sizes are compared, every
 * picture is rendered, and the status-bar clock, home-page settings, calendar and desktop tools
 * are exercised. Widgets are reached by object name through test::child and findChild, so these
 * tests depend on those names. Dialog openings are caught by queuing a handler with
 * f.modals().then before each trigger.
 */
#include "app/InstallSubsystems.h"
#include "core/Clock.h"
#include "core/Permissions.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

using namespace core;
using namespace shell;
using test::child;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void menusAndToolbarAskTheirPermission();
    void uncheckedEntriesNeedNoFlag();
    void menuCaptionsKeepTheirBlanks();
    void everyButtonAndEntryHasAPicture();
    void pagesShowTheirTitleUntilFilled();
    void statusBarClock();
    void homeSettingsAppliedAtStart();
    void calendarIsShownAndHidden();
    void desktopToolsOrOwnWindows();
};

void TestMainWindow::menusAndToolbarAskTheirPermission() {
    struct Entry {
        const char* name;
        int id;
        int page; // -1: opens a dialog
    };
    // A menu entry and a tool button can share one flag and target, e.g. mniHycharge and
    // Btn_Hycharge both need 3 and show page 3.
    const Entry entries[] = {
        {"mniNewMember", 28, -1}, {"mniHycharge", 3, 3},  {"mniHyGL", 2, 1},         {"mniJFDH", 4, 5},
        {"mniXfJLcx", 7, 6},      {"mniCzJLcx", 8, 7},    {"mniJFDhCx", 9, 8},       {"mniDgXsTj", 12, 9},
        {"mniSpXsTj", 14, 10},    {"mniKcTj", 15, 11},    {"mniXshz", 13, 12},       {"mniBaseInfo", 16, -1},
        {"mniSPGL", 5, 2},        {"mniDgy", 17, -1},     {"mniUserSet", 1, -1},     {"mniDataDel", 6, -1},
        {"mniSRTx", 21, -1},      {"mniEventTx", 22, -1}, {"Btn_NewMember", 28, -1}, {"Btn_Hycharge", 3, 3},
        {"Btn_HyGL", 2, 1},       {"Btn_JFDH", 4, 5},     {"Btn_SPGL", 5, 2},
    };
    test::Fixture f;
    f.addOperator("002", "收银员", "1");
    auto main = f.loginAs("收银员", "1");
    auto* pages = child<QStackedWidget>(main.get(), "PgMain");
    for (const Entry& e : entries) {
        const QString name = QString::fromLatin1(e.name);
        // An action with the name is tried first; any name without one must be a tool button.
        auto trigger = [&] {
            if (auto* action = main->findChild<QAction*>(name))
                action->trigger();
            else
                child<QToolButton>(main.get(), name)->click();
        };
        // Each entry starts from page 0 with an empty message record, so only its own effect is
        // seen.
        pages->setCurrentIndex(0);
        f.messages().clear();
        f.setFlag("收银员", e.id, false);
        trigger();
        QCOMPARE(f.messages().texts(), QStringList{permissionRefusalText(e.id)});
        QCOMPARE(f.messages().shown().first().caption, QString("提示"));
        QCOMPARE(pages->currentIndex(), 0);
        // A refused entry must also leave the fixture's unexpected dialog count at zero.
        QVERIFY2(f.modals().unexpected() == 0, e.name);

        f.setFlag("收银员", e.id, true);
        f.messages().clear();
        bool opened = false;
        if (e.page < 0)
            f.modals().then([&](QDialog& dlg) {
                opened = true;
                dlg.reject();
            });
        trigger();
        QVERIFY2(f.messages().shown().isEmpty(), e.name);
        if (e.page < 0)
            QVERIFY2(opened, e.name);
        else
            QCOMPARE(pages->currentIndex(), e.page);
    }
    // Spot-checks the refusal text, which embeds the flag number.
    QCOMPARE(permissionRefusalText(7), QString("你没有进行此操作的权限,权限标识7,请与管理员联系 ！"));
}

void TestMainWindow::uncheckedEntriesNeedNoFlag() {
    test::Fixture f;
    QList<int> all;
    for (int id = 1; id <= kPermissionCount; ++id)
        all << id;
    // These entries are not in the guarded table above. Given the flags 1 to kPermissionCount,
    // they open their page or dialog with no message.
    f.addOperator("002", "新手", "1", 1, all);
    auto main = f.loginAs("新手", "1");
    auto* pages = child<QStackedWidget>(main.get(), "PgMain");
    main->findChild<QAction*>("mniHyXF")->trigger();
    QCOMPARE(pages->currentIndex(), 4);
    child<QToolButton>(main.get(), "BtnHomePage")->click();
    QCOMPARE(pages->currentIndex(), 0);
    child<QToolButton>(main.get(), "Btn_HyXF")->click();
    QCOMPARE(pages->currentIndex(), 4);
    int dialogs = 0;
    for (const char* name : {"mniBJTpSet", "mniBackup"}) {
        f.modals().then([&](QDialog& dlg) {
            ++dialogs;
            dlg.reject();
        });
        main->findChild<QAction*>(name)->trigger();
    }
    QCOMPARE(dialogs, 2);
    QVERIFY(f.messages().shown().isEmpty());
}

// The captions without their Alt letters, "(&M)".
static QString caption(const QAction* a) {
    // Static, so the pattern is built once. remove drops every "(&X)" with an uppercase letter and
    // keeps the blanks around it.
    static const QRegularExpression letter(QStringLiteral("\\(&[A-Z]\\)"));
    return QString(a->text()).remove(letter);
}

void TestMainWindow::menuCaptionsKeepTheirBlanks() {
    test::Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    QStringList menus;
    QStringList letters;
    for (QAction* a : child<QMenuBar>(main.get(), "MainMenu")->actions()) {
        menus << caption(a);
        // The Alt letter is the character after the first ampersand; without one, indexOf gives -1
        // and mid takes the first character.
        letters << a->text().mid(a->text().indexOf('&') + 1, 1);
        // Every entry has its Alt letter, none shared within its menu.
        QStringList inMenu;
        for (QAction* entry : a->menu()->actions()) {
            if (entry->isSeparator())
                continue;
            QVERIFY2(entry->text().contains(QRegularExpression("\\(&[A-Z]\\)")), qPrintable(entry->text()));
            const QString l = entry->text().mid(entry->text().indexOf('&') + 1, 1);
            // Letters must be unique within one menu only; different menus may reuse them.
            QVERIFY2(!inMenu.contains(l), qPrintable(entry->text()));
            inMenu << l;
        }
    }
    // The trailing blanks are part of the expected captions; mniXfJLcx keeps two.
    QCOMPARE(menus, (QStringList{"会员管理 ", "统计查询 ", "系统设置 ", "实用工具 ", "帮助退出 "}));
    QCOMPARE(letters, (QStringList{"M", "Q", "Z", "T", "H"}));
    QCOMPARE(caption(main->findChild<QAction*>("mniXfJLcx")), QString("消费记录查询  "));
    QCOMPARE(caption(main->findChild<QAction*>("mniNewMember")), QString("新建会员 "));
    QCOMPARE(caption(main->findChild<QAction*>("mniSRTx")), QString("生日提醒 "));
    // Hidden entries still keep their caption.
    QVERIFY(!main->findChild<QAction*>("mniSoftHelp")->isVisible());
    QCOMPARE(caption(main->findChild<QAction*>("mniSoftHelp")), QString("软件帮助 "));
    QVERIFY(!main->findChild<QAction*>("mniAbout")->isVisible());
    QStringList tools;
    for (QToolButton* b : main->findChildren<QToolButton*>()) {
        // Only buttons named with the Btn prefix count, taken in findChildren order, and each must
        // be 80x70.
        if (b->objectName().startsWith("Btn")) {
            tools << b->text();
            QCOMPARE(b->size(), QSize(80, 70));
        }
    }
    QCOMPARE(tools, (QStringList{"新建会员", "会员充值", "会员消费", "会员管理", "积分兑换", "商品管理",
                                 "系统首页", "重新登录", "系统锁定", "退出系统"}));
}

namespace {
// Whether an icon paints something at a size and scale: a picture file the program cannot read
// (its format's plugin missing) gives a null or an empty pixmap.
bool paints(const QIcon& icon, int size, qreal scale) {
    const QImage image = icon.pixmap(QSize(size, size), scale).toImage();
    // A width under size*scale, e.g. under 64 at size 32 and scale 2.0, counts as not painting.
    if (image.isNull() || image.width() < qRound(size * scale))
        return false;
    // Any pixel with nonzero alpha is enough; a fully transparent image fails.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}
} // namespace

void TestMainWindow::everyButtonAndEntryHasAPicture() {
    // installSubsystems runs before the login, and Subsystems::clear at the end clears them again
    // for later tests.
    installSubsystems();
    test::Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    QList<QPair<QString, QIcon>> pictured;
    for (QToolButton* b : main->findChildren<QToolButton*>())
        if (b->objectName().startsWith("Btn"))
            pictured.append({b->objectName(), b->icon()});
    QCOMPARE(pictured.size(), 10);
    int entries = 0;
    for (QAction* menu : child<QMenuBar>(main.get(), "MainMenu")->actions())
        for (QAction* a : menu->menu()->actions())
            if (!a->isSeparator()) {
                pictured.append({a->objectName(), a->icon()});
                ++entries;
            }
    // 10 tool buttons, 33 non-separator entries and 4 push buttons are collected. Each picture is
    // then rendered at sizes 16 and 32, at scales 1 and 2.
    QCOMPARE(entries, 33);
    for (const char* name : {"BtnXFfs1", "BtnXfFs2", "BtnXFFs3", "BtnShiftClose"})
        pictured.append({name, child<QPushButton>(main.get(), name)->icon()});
    for (const auto& [name, icon] : pictured) {
        QVERIFY2(!icon.isNull(), qPrintable(name));
        for (const qreal scale : {1.0, 2.0})
            for (const int size : {16, 32})
                QVERIFY2(paints(icon, size, scale),
                         qPrintable(QStringLiteral("%1 at %2 × %3").arg(name).arg(size).arg(scale)));
    }
    shell::Subsystems::clear();
}

void TestMainWindow::pagesShowTheirTitleUntilFilled() {
    test::Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    auto* pages = child<QStackedWidget>(main.get(), "PgMain");
    QCOMPARE(pages->count(), 14);
    QCOMPARE(pages->currentIndex(), 0);
    const QStringList names{"ts1", "ts2", "ts3",  "ts4",  "ts5",  "ts6", "ts7",
                            "Ts8", "ts9", "ts10", "ts11", "ts12", "T13", "T14"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(pages->widget(i)->objectName(), names.at(i));
    // Index 6 is an unfilled page, so it shows only its title label.
    QCOMPARE(child<QLabel>(pages->widget(6), "PlaceholderTitle")->text(), QString("消费记录查询"));
}

void TestMainWindow::statusBarClock() {
    test::Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    auto* time = child<QLabel>(main.get(), "StaBarTime");
    // The label stays empty until the first clock update.
    QVERIFY(time->text().isEmpty());
    {
        // FixedClock fixes the time only inside this block. Waiting 1100 ms lets an update pass
        // that reads it.
        test::FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        QTest::qWait(1100);
    }
    QCOMPARE(time->text(), QString(" 当前时间：2024-03-05 14:07:09"));
}

void TestMainWindow::homeSettingsAppliedAtStart() {
    test::Fixture f;
    // PicPath points to a file that does not exist; the built-in picture must stay, with no
    // message.
    Query(f.db(), "update Sys_Info set 用户名称='好邻居超市', Show_Flag=1, Font_Style=4, Font_Size=30, "
                  "Font_Color=255, PicPath=:pic")
        .bind(":pic", f.appDir() + "/gone.jpg")
        .exec();
    auto main = f.loginAs("系统管理员", "888");
    main->resize(1000, 750);
    main->show();
    QCOMPARE(main->windowTitle(), QString("好邻居超市"));
    auto* title = child<QLabel>(main.get(), "DwFlag");
    QCOMPARE(title->text(), QString("好邻居超市"));
    QVERIFY(title->isVisible());
    QVERIFY(title->font().bold() && title->font().italic());
    // The test expects Font_Color=255 to come out as pure red.
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(!child<QLabel>(main.get(), "MainImg")->pixmap().isNull()); // built-in picture kept
    // The title must be centred horizontally, and again after a resize.
    QCOMPARE(title->x(), (main->width() - title->width()) / 2);
    main->resize(900, 720);
    QCOMPARE(title->x(), (main->width() - title->width()) / 2);
    QVERIFY(f.messages().shown().isEmpty());

    // Only windows created after Show_Flag becomes 0 hide the title.
    Query(f.db(), "update Sys_Info set Show_Flag=0").exec();
    auto hidden = f.loginAs("系统管理员", "888");
    QVERIFY(child<QLabel>(hidden.get(), "DwFlag")->isHidden());
}

void TestMainWindow::calendarIsShownAndHidden() {
    test::Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    auto* calendar = child<QWidget>(main.get(), "Frm_Calendar");
    // The calendar is a child object, hidden until mniCalendar is triggered. Closing it only hides
    // it, so the same widget shows again on the next trigger.
    QVERIFY(!calendar->isVisible());
    main->findChild<QAction*>("mniCalendar")->trigger();
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->windowTitle(), QString("万年历"));
    QCOMPARE(calendar->size(), QSize(792, 523));
    calendar->close();
    QVERIFY(!calendar->isVisible());
    main->findChild<QAction*>("mniCalendar")->trigger();
    QVERIFY(calendar->isVisible());
}

void TestMainWindow::desktopToolsOrOwnWindows() {
    test::Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    QTemporaryDir bin;
    QFile editor(bin.path() + "/gedit");
    QVERIFY(editor.open(QIODevice::WriteOnly));
    editor.write("#!/bin/sh\n");
    editor.close();
    editor.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // A temporary directory holding an executable script named gedit becomes the only PATH entry.
    // The notepad action finds that script, and the calculator action finds nothing.
    qputenv("PATH", bin.path().toLocal8Bit());
    main->findChild<QAction*>("mniNotepad")->trigger();
    main->findChild<QAction*>("mniCalc")->trigger();
    // PATH is restored before the asserts, so a failure cannot leave it changed.
    qputenv("PATH", path);
    // Exactly one start is recorded: the script's full path with no arguments.
    QCOMPARE(f.started(), QList<QStringList>{{bin.path() + "/gedit"}});
    // No calculator installed: the program's own, and no message.
    QVERIFY(f.messages().shown().isEmpty());
    QVERIFY(child<QWidget>(main.get(), "Frm_Calculator")->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
