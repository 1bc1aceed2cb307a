// Where windows open on a 1366 × 768 screen: the main window fits when restored from maximized,
// the calendar stands over the main window, the two reminder windows are cascaded.
#include "core/Clock.h"
#include "reminders/Install.h"
#include "reminders/ReminderStore.h"
#include "reminders/ReminderWindows.h"
#include "reminders/TFrm_EventTx.h"
#include "reminders/TFrm_SRTx.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"
#include "ui/Screen.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <QtTest>

using namespace test;

namespace {

QRect area() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Two frames are a cascade: the second one title bar down and right of the first, both wholly
// on the screen.
bool cascaded(const QRect& first, const QRect& second) {
    const QPoint step = second.topLeft() - first.topLeft();
    return step.x() == step.y() && step.x() >= 20 && step.x() <= 60 && area().contains(first) &&
           area().contains(second);
}

struct Shop {
    Fixture f;
    FixedClock clock{QDateTime(QDate(2027, 3, 15), QTime(9, 0))};
    std::unique_ptr<shell::TFrm_Main> main;
    Shop() { reminders::install(); }
    ~Shop() {
        main.reset();
        shell::Subsystems::clear();
    }
    reminders::ReminderWindows& windows() { return *reminders::ReminderWindows::of(*main); }
    // Logged in and shown as at start-up.
    void start() {
        main = f.loginAs("系统管理员", "888");
        ui::showFitted(main.get());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void screenIs1366x768();
    void mainWindowFitsWhenRestored();
    void calendarStandsOverTheMainWindow();
    void remindersAreCascaded_data();
    void remindersAreCascaded();
    void cascadeAtTheScreensEdge();
};

void TestPlacement::screenIs1366x768() {
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
}

void TestPlacement::mainWindowFitsWhenRestored() {
    Shop shop;
    shop.start();
    // 1000 × 750 and a frame do not fit 768: maximized, and restored it fits.
    QVERIFY(shop.main->isMaximized());
    shop.main->showNormal();
    QCoreApplication::processEvents();
    QVERIFY(!shop.main->isMaximized());
    QVERIFY2(area().contains(shop.main->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3×%4")
                            .arg(shop.main->frameGeometry().x())
                            .arg(shop.main->frameGeometry().y())
                            .arg(shop.main->frameGeometry().width())
                            .arg(shop.main->frameGeometry().height())));
    // Made taller again by hand, it is brought back within the screen.
    shop.main->resize(1000, 900);
    QCoreApplication::processEvents();
    QVERIFY(area().contains(shop.main->frameGeometry()));
}

void TestPlacement::calendarStandsOverTheMainWindow() {
    Shop shop;
    shop.start();
    for (bool maximized : {true, false}) {
        if (!maximized)
            shop.main->showNormal();
        QCoreApplication::processEvents();
        shop.main->findChild<QAction*>("mniCalendar")->trigger();
        auto* calendar = child<QWidget>(shop.main.get(), "Frm_Calendar");
        QVERIFY(calendar->isVisible());
        const QRect frame = calendar->frameGeometry();
        QVERIFY(area().contains(frame));
        QVERIFY2((frame.center() - shop.main->frameGeometry().center()).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("calendar at %1,%2").arg(frame.x()).arg(frame.y())));
        QVERIFY(frame.topLeft() != area().topLeft());
        calendar->hide();
    }
}

void TestPlacement::remindersAreCascaded_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("raised at start") << false;
    QTest::newRow("opened from the menu") << true;
}

void TestPlacement::remindersAreCascaded() {
    QFETCH(bool, byMenu);
    Shop shop;
    if (!byMenu) {
        addMember(shop.f.db(), {{"会员卡号", "A1"}, {"姓名", "会员A1"}, {"生日", "0315"}});
        reminders::addEvent(shop.f.db(), {"今天", "内容", QDate(2027, 3, 15), reminders::kEventOpen});
    }
    shop.start();
    if (byMenu) {
        // The event window first this time: the birthday window goes below it.
        shop.main->findChild<QAction*>("mniEventTx")->trigger();
        shop.main->findChild<QAction*>("mniSRTx")->trigger();
    }
    QWidget& birthdays = shop.windows().birthdays();
    QWidget& events = shop.windows().events();
    QVERIFY(birthdays.isVisible());
    QVERIFY(events.isVisible());
    if (byMenu)
        QVERIFY(cascaded(events.frameGeometry(), birthdays.frameGeometry()));
    else
        QVERIFY(cascaded(birthdays.frameGeometry(), events.frameGeometry()));
}

void TestPlacement::cascadeAtTheScreensEdge() {
    // A window in the bottom right corner: the next one goes up and left of it, still in sight.
    QWidget first;
    first.resize(400, 300);
    first.show();
    first.move(area().right() + 1 - first.frameGeometry().width(),
               area().bottom() + 1 - first.frameGeometry().height());
    QWidget second;
    second.resize(400, 300);
    ui::cascadeFrom(&second, &first);
    second.show();
    QVERIFY2(area().contains(second.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 after %5,%6")
                                                                     .arg(second.frameGeometry().x())
                                                                     .arg(second.frameGeometry().y())
                                                                     .arg(second.frameGeometry().width())
                                                                     .arg(second.frameGeometry().height())
                                                                     .arg(first.frameGeometry().x())
                                                                     .arg(first.frameGeometry().y())));
    QVERIFY(second.frameGeometry().topLeft() != first.frameGeometry().topLeft());
    // Nothing to cascade from: centred.
    QWidget alone;
    alone.resize(400, 300);
    ui::cascadeFrom(&alone, nullptr);
    alone.show();
    QVERIFY((alone.frameGeometry().center() - area().center()).manhattanLength() <= 4);
}

// A screen of the size shops have: the offscreen platform takes its screens from a file.
int main(int argc, char** argv) {
    QTemporaryFile config(QDir::tempPath() + "/kavelo-screen-XXXXXX.json");
    if (!config.open())
        return 1;
    config.write(R"({"screens": [{"name": "shop", "x": 0, "y": 0, "width": 1366, "height": 768,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_placement.moc"
