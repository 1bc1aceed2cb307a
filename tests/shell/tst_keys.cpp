// The keyboard of the counter: the F-keys of the main window, each through its right, and the
// Alt letters of every window, none shared by two buttons that are shown together.
#include "app/InstallSubsystems.h"
#include "core/Permissions.h"
#include "shell/Subsystems.h"
#include "shell/TFrmLogin.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"
#include "ui/Modal.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace test;

namespace {

// The Alt letter of a caption ("保存(&S)" → S; "&&" is a plain "&"), or none.
QChar altLetter(const QString& text) {
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

// The Alt letters that more than one control of window uses, as the window is now and with its
// hidden edit groups opened (their buttons are shown together with the rest while editing).
QStringList sharedLetters(QWidget* window) {
    QList<QGroupBox*> opened;
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        if (g->window() == window && g->isHidden() && g->parentWidget()->isVisibleTo(window)) {
            g->show();
            opened << g;
        }
    QMap<QChar, QStringList> users;
    auto add = [&](const QString& text, const QString& who) {
        const QChar letter = altLetter(text);
        if (!letter.isNull())
            users[letter] << who + QLatin1Char(' ') + text;
    };
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->window() == window && b->isVisibleTo(window))
            add(b->text(), b->objectName());
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->window() == window && l->buddy() && l->isVisibleTo(window))
            add(l->text(), l->objectName());
    for (QTabWidget* t : window->findChildren<QTabWidget*>())
        if (t->window() == window && t->isVisibleTo(window))
            for (int i = 0; i < t->count(); ++i)
                add(t->tabText(i), t->objectName());
    if (auto* main = qobject_cast<QMainWindow*>(window))
        for (QAction* a : main->menuBar()->actions())
            if (a->isVisible())
                add(a->text(), QStringLiteral("menu"));
    for (QGroupBox* g : opened)
        g->hide();
    QStringList shared;
    for (auto it = users.cbegin(); it != users.cend(); ++it)
        if (it->size() > 1)
            shared << QStringLiteral("Alt+%1: %2").arg(it.key(), it->join(QStringLiteral(", ")));
    return shared;
}

// Checks the window with each page of each of its tab widgets in turn.
void checkWindow(QWidget* window, const QString& where, QStringList& problems) {
    auto check = [&](const QString& at) {
        for (const QString& s : sharedLetters(window))
            problems << where + at + QStringLiteral(": ") + s;
    };
    check(QString());
    for (QTabWidget* t : window->findChildren<QTabWidget*>()) {
        if (t->window() != window || !t->isVisibleTo(window))
            continue;
        const int was = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            t->setCurrentIndex(i);
            check(QStringLiteral(" / ") + t->tabText(i).trimmed());
        }
        t->setCurrentIndex(was);
    }
}

// Buttons that open another dialog or window (and write nothing): pressed on every page and in
// every dialog, so that what they open is checked too.
const char* const kOpeners[] = {"BtnAdd_Hy", "BtnEdit_Hy",  "BtnHyID_HK",     "BtnXFfs1",
                                "BtnXfFs2",  "BtnXFFs3",    "BtnOpenList",    "BtnSpList",
                                "BtnFindHy", "BtnFindHY",   "BtnCzReportSet", "Btn_XFfs1",
                                "BtnAdd_Dg", "BtnFindHyID", "BtnStatement",   "BtnShiftClose"};

} // namespace

class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installSubsystems(); }
    void cleanupTestCase() { shell::Subsystems::clear(); }
    void counterKeys_data();
    void counterKeys();
    void noWindowSharesAnAltLetter();
};

void TestKeys::counterKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("dialog"); // the dialog the key opens, or
    QTest::addColumn<int>("page");       // the page it shows
    QTest::newRow("F2 消费方式一") << int(Qt::Key_F2) << 23 << "会员消费方式一:(手工输入消费金额)无需商品"
                                   << -1;
    QTest::newRow("F3 消费方式二") << int(Qt::Key_F3) << 24 << "消费方式二:由商品算出收费金额" << -1;
    QTest::newRow("F4 消费方式三") << int(Qt::Key_F4) << 25 << "会员消费三：按次数消费" << -1;
    QTest::newRow("F5 会员充值") << int(Qt::Key_F5) << 3 << "" << int(shell::Page::Recharge);
    QTest::newRow("F6 积分兑换") << int(Qt::Key_F6) << 4 << "" << int(shell::Page::Points);
    QTest::newRow("F9 会员查询") << int(Qt::Key_F9) << 2 << "" << int(shell::Page::Members);
}

void TestKeys::counterKeys() {
    QFETCH(int, key);
    QFETCH(int, right);
    QFETCH(QString, dialog);
    QFETCH(int, page);
    Fixture f;
    f.addOperator("002", "收银员", "1", 0, {right});
    auto main = f.loginAs("收银员", "1");
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    auto* pages = child<QStackedWidget>(main.get(), "PgMain");
    // From another page, the focus in one of its fields.
    main->switchToPage(shell::Page::Goods, 5);
    QWidget* focus = main->focusWidget();
    QVERIFY(focus);

    // Without the right: the refusal, as from the button or the menu, and nothing opens.
    QTest::keyClick(focus, Qt::Key(key));
    QCOMPARE(f.messages().texts(), QStringList{core::permissionRefusalText(right)});
    QVERIFY(f.modals().unexpected() == 0);
    if (page >= 0)
        QCOMPARE(pages->currentIndex(), int(shell::Page::Goods));

    f.setFlag("收银员", right, true);
    f.messages().clear();
    main->switchToPage(shell::Page::Goods, 5);
    QString opened;
    if (!dialog.isEmpty())
        f.modals().then([&](QDialog& dlg) {
            opened = dlg.windowTitle();
            dlg.reject();
        });
    QTest::keyClick(main->focusWidget(), Qt::Key(key));
    QVERIFY2(f.messages().shown().isEmpty(), qPrintable(f.messages().texts().join('|')));
    if (!dialog.isEmpty()) {
        QCOMPARE(opened, dialog);
    } else {
        QCOMPARE(pages->currentIndex(), page);
        if (page == int(shell::Page::Members))
            QCOMPARE(main->focusWidget(), child<QWidget>(main.get(), "HyGL_Hymc"));
    }
    // Where it is shown: the menu entry or the page's button, and the toolbar's tool tip.
    bool shown = false;
    for (QAction* a : main->findChildren<QAction*>())
        shown = shown || (a->shortcut() == QKeySequence(key) && !a->menu() && a->parent() != main.get());
    for (QAbstractButton* b : main->findChildren<QAbstractButton*>())
        shown = shown || b->text().contains(QKeySequence(key).toString());
    QVERIFY(shown);
    const QString name = QKeySequence(key).toString();
    bool tip = false;
    for (QToolButton* b : main->findChildren<QToolButton*>())
        tip = tip || b->toolTip().contains(name);
    QVERIFY2(tip, qPrintable(name));
}

void TestKeys::noWindowSharesAnAltLetter() {
    Fixture f;
    addMember(f.db(), {{"会员卡号", "0012"}, {"姓名", "张三"}, {"余额", 100}});
    QStringList problems;
    QStringList seen;
    int depth = 0;
    const auto handler = [&](QDialog& dlg) {
        seen << dlg.windowTitle();
        checkWindow(&dlg, dlg.windowTitle(), problems);
        if (++depth < 3)
            for (const char* name : kOpeners)
                if (auto* b = dlg.findChild<QAbstractButton*>(QString::fromLatin1(name));
                    b && b->isEnabled() && b->isVisibleTo(&dlg))
                    b->click();
        --depth;
        dlg.reject();
    };
    {
        shell::TFrmLogin login(f.db());
        login.load();
        checkWindow(&login, QStringLiteral("登录"), problems);
    }
    auto main = f.loginAs("系统管理员", "888");
    ui::setModalHandler(handler);
    main->show();
    auto* pages = child<QStackedWidget>(main.get(), "PgMain");
    for (int i = 0; i < pages->count(); ++i) {
        main->setCurrentPage(shell::Page(i));
        if (shell::PageContent* content = main->pageContent(shell::Page(i)))
            content->activate();
        checkWindow(main.get(), QStringLiteral("page %1").arg(i), problems);
        for (const char* name : kOpeners)
            if (auto* b = pages->currentWidget()->findChild<QAbstractButton*>(QString::fromLatin1(name));
                b && b->isEnabled() && b->isVisibleTo(main.get()))
                b->click();
    }
    // Every dialog and window of the menu (leaving and re-login are answered No).
    for (QAction* a : main->menuBar()->findChildren<QAction*>()) {
        if (a->menu() || a->isSeparator() || !a->isVisible() || a->objectName() == QLatin1String("mniExit") ||
            a->objectName() == QLatin1String("mniReLogin"))
            continue;
        a->trigger();
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main.get() && w->isVisible() && w->isWindow()) {
            seen << w->windowTitle();
            checkWindow(w, w->windowTitle(), problems);
            for (const char* name : kOpeners)
                if (auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
                    b && b->isEnabled() && b->isVisible())
                    b->click();
        }
    ui::setModalHandler(nullptr);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // The walk reached the forms it is meant to check.
    for (const char* title : {"新建会员", "会员消费方式一:(手工输入消费金额)无需商品",
                              "消费方式二:由商品算出收费金额", "导购员设置", "操作员设置", "基本信息设置"})
        QVERIFY2(seen.contains(QString::fromUtf8(title)), qPrintable(seen.join(QLatin1Char('|'))));
}

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
