// Every line edit of every window the program builds shows what it may hold: its whole maximum
// length of Chinese text (digits in a field that takes only digits) up to ui::kShownCharacters,
// and at least that much of a longer text, the rest scrolling with the cursor. A 12-character
// shop name is seen whole.
#include "app/InstallSubsystems.h"
#include "consumption/TFrmSpList.h"
#include "consumption/TFrm_SpMxList.h"
#include "consumption/TFrm_Xf3SK.h"
#include "core/Session.h"
#include "members/TFrmMemberHK.h"
#include "members/TFrm_MemberList.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"
#include "ui/FieldWidths.h"
#include "ui/Modal.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace test;

namespace {

bool partOfAnotherControl(const QLineEdit* field) {
    for (const QObject* up = field->parent(); up; up = up->parent())
        if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up))
            return true;
    return false;
}

struct Walk {
    QStringList problems;
    QSet<QString> windows; // the windows whose fields were checked
    int fields = 0;

    // The fields shown now in window.
    void checkShown(QWidget* window) {
        if (window->layout())
            window->layout()->activate();
        QCoreApplication::processEvents();
        const QString name = window->objectName().isEmpty() ? window->windowTitle() : window->objectName();
        windows << name;
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            if (partOfAnotherControl(field) || !field->isVisibleTo(window))
                continue;
            ++fields;
            const int need = ui::textWidthToShow(field);
            const int room = ui::textRoom(field);
            if (room < need)
                problems << QStringLiteral("%1.%2 (maxLength %3): %4 px for %5 px of text")
                                .arg(name, field->objectName())
                                .arg(field->maxLength())
                                .arg(room)
                                .arg(need);
            // A wide field is no use cut off by a window that did not grow with it.
            const QRect inWindow(field->mapTo(window, QPoint(0, 0)), field->size());
            if (!window->rect().contains(inWindow))
                problems << QStringLiteral("%1.%2: cut off by the window's edge (%3 px wide at x %4 of %5)")
                                .arg(name, field->objectName())
                                .arg(inWindow.width())
                                .arg(inWindow.x())
                                .arg(window->width());
        }
    }

    // The window as it opens, each page of its tabs, and the edit groups its add buttons open.
    void check(QWidget* window) {
        checkShown(window);
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                checkShown(window);
            }
        for (QPushButton* add : window->findChildren<QPushButton*>())
            if (add->objectName().startsWith(QLatin1String("BtnAdd")) && add->isVisibleTo(window) &&
                add->isEnabled()) {
                add->click();
                checkShown(window);
            }
    }
};

} // namespace

class TestFieldWidths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installSubsystems(); }
    void cleanupTestCase() { shell::Subsystems::clear(); }
    void everyFieldShowsWhatItHolds();
    void shopNameOfTwelveCharacters();
};

void TestFieldWidths::everyFieldShowsWhatItHolds() {
    Fixture f;
    addMember(f.db(), {{"会员卡号", "0001"}, {"姓名", "张三"}});
    auto main = f.loginAs("系统管理员", "888");
    main->show();
    Walk walk;
    // Every dialog, those it opens included, is checked and closed.
    ui::setModalHandler([&walk](QDialog& dlg) {
        walk.check(&dlg);
        dlg.reject();
    });

    auto* pages = child<QStackedWidget>(main.get(), "PgMain");
    for (int i = 0; i < pages->count(); ++i) {
        main->switchToPage(static_cast<shell::Page>(i), 0);
        walk.check(main.get());
    }
    main->setCurrentPage(shell::Page::Consumption);
    for (const char* sale : {"BtnXFfs1", "BtnXfFs2", "BtnXFFs3"})
        child<QPushButton>(main.get(), sale)->click();

    const QSet<QString> leaving{"mniExit", "Btn_Exit", "mniReLogin", "Btn_ReLogin", "mniCalc", "mniNotepad"};
    for (QAction* a : child<QMenuBar>(main.get(), "MainMenu")->findChildren<QAction*>())
        if (!a->objectName().isEmpty() && a->isVisible() && !a->menu() && !leaving.contains(a->objectName()))
            a->trigger();
    for (QToolButton* b : child<QToolBar>(main.get(), "ToolBar")->findChildren<QToolButton*>())
        if (!b->objectName().isEmpty() && !b->objectName().startsWith(QLatin1String("qt_")) &&
            !leaving.contains(b->objectName()))
            b->click();

    // The windows the sale dialogs and lists open from inside.
    {
        core::Session session(f.dm());
        members::TFrm_MemberList picker(session, main.get());
        ui::execModal(picker);
        consumption::TFrmSpList goods(f.db(), main.get());
        ui::execModal(goods);
        consumption::TFrm_SpMxList lines(f.db(), "T1", "2026-12-13 10:00:00", main.get());
        ui::execModal(lines);
        members::TFrmMemberHK replace(f.db(), "0001", main.get());
        ui::execModal(replace);
    }
    // The cart's payment window asks before it is left, so it is closed without the question.
    ui::setModalHandler([&walk](QDialog& dlg) {
        walk.check(&dlg);
        dlg.done(QDialog::Rejected);
    });
    {
        const consumption::TFrm_Xf3SK::Charge charge{core::Money::parse("123456.78"), true,
                                                     core::Money::parse("99999.99"), QString()};
        consumption::TFrm_Xf3SK pay(
            charge, [](const consumption::TFrm_Xf3SK::Payment&) { return true; }, [] {}, main.get());
        ui::execModal(pay);
    }
    ui::setModalHandler({});

    for (const char* window : {"TFrmAdd_Member", "TFrm_UserInfo", "TFrmuserset", "TFrm_Dgy", "TFrmDateDel",
                               "TFrmdatabak", "TFrmLock", "TFrm_HyXF1", "TFrm_HyXF2", "TFrm_HYXf3",
                               "TFrm_MemberList", "TFrmSpList", "TFrmMemberHK", "TFrm_Xf3SK", "TFrm_Main"})
        QVERIFY2(walk.windows.contains(window), window);
    QVERIFY(walk.fields > 100);
    walk.problems.removeDuplicates();
    QVERIFY2(walk.problems.isEmpty(), qPrintable(walk.problems.join(QLatin1Char('\n'))));
}

void TestFieldWidths::shopNameOfTwelveCharacters() {
    Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    const QString name = QStringLiteral("幸福里社区便利超市连锁总店");
    QCOMPARE(name.size(), 13);
    bool seen = false;
    ui::setModalHandler([&](QDialog& dlg) {
        auto* field = child<QLineEdit>(&dlg, "UseName");
        dlg.layout()->activate();
        field->setText(name);
        field->setCursorPosition(0);
        // All of it in sight, none scrolled out.
        QVERIFY(ui::textRoom(field) >= field->fontMetrics().horizontalAdvance(name));
        seen = true;
        dlg.reject();
    });
    main->findChild<QAction*>("mniBaseInfo")->trigger();
    ui::setModalHandler({});
    QVERIFY(seen);
}

QTEST_MAIN(TestFieldWidths)
#include "tst_fieldwidths.moc"
