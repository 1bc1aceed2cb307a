// An operator without a single right walks the whole main window: every menu entry, every toolbar
// button and every key that could switch pages. Each is refused or harmless.
#include "app/InstallSubsystems.h"
#include "consumption/CartStore.h"
#include "consumption/SaleStore.h"
#include "core/Permissions.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "storedvalue/AccountStore.h"
#include "support/Fixture.h"
#include "ui/Modal.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace test;

namespace {

const QString kRefusal = QStringLiteral("你没有进行此操作的权限,权限标识");

QList<int> allRights() {
    QList<int> ids;
    for (int id = 1; id <= core::kPermissionCount; ++id)
        ids << id;
    return ids;
}

// What a trigger did: the boxes it showed, the dialogs it opened, the page it left shown.
struct Effect {
    QStringList messages;
    QStringList dialogs;
    int page = 0;

    bool refused() const {
        return messages.size() == 1 && messages.first().startsWith(kRefusal) && dialogs.isEmpty() &&
               page == 0;
    }
    QString text() const {
        return QStringLiteral("messages %1; dialogs %2; page %3")
            .arg(messages.join(QLatin1Char('|')), dialogs.join(QLatin1Char('|')))
            .arg(page);
    }
};

} // namespace

class TestRights : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installSubsystems(); }
    void cleanupTestCase() { shell::Subsystems::clear(); }
    void everyEntryRefusedOrHarmless();
    void keysNeverSwitchPages();
    void emptyOperatorIsRefused_data();
    void emptyOperatorIsRefused();
};

void TestRights::everyEntryRefusedOrHarmless() {
    Fixture f;
    f.addOperator("002", "收银员", "1", 0, allRights());
    auto main = f.loginAs("收银员", "1");
    auto* pages = child<QStackedWidget>(main.get(), "PgMain");
    // What needs no right: the home and consumption pages (its sales ask theirs), dialogs whose own
    // buttons ask theirs or that only read, the desktop tools, the lock, and leaving. Each of the
    // last three asks first and is answered No here.
    const QSet<QString> harmless{"mniHyXF",     "Btn_HyXF",    "BtnHomePage", "mniBJTpSet", "mniBackup",
                                 "mniCalendar", "mniCalc",     "mniNotepad",  "mniSysLock", "Btn_SysLock",
                                 "mniReLogin",  "Btn_ReLogin", "mniExit",     "Btn_Exit"};

    QStringList dialogs;
    ui::setModalHandler([&dialogs](QDialog& dlg) {
        dialogs << dlg.windowTitle();
        dlg.reject();
    });
    QList<QObject*> entries;
    for (QAction* a : child<QMenuBar>(main.get(), "MainMenu")->findChildren<QAction*>())
        if (!a->objectName().isEmpty() && a->isVisible() && !a->menu())
            entries << a;
    for (QToolButton* b : child<QToolBar>(main.get(), "ToolBar")->findChildren<QToolButton*>())
        if (!b->objectName().isEmpty() && !b->objectName().startsWith(QLatin1String("qt_")))
            entries << b;
    QVERIFY(entries.size() > 30);

    QSet<QString> seen;
    for (QObject* entry : entries) {
        const QString name = entry->objectName();
        seen << name;
        pages->setCurrentIndex(0);
        f.messages().clear();
        dialogs.clear();
        if (auto* a = qobject_cast<QAction*>(entry))
            a->trigger();
        else
            static_cast<QToolButton*>(entry)->click();
        QCoreApplication::processEvents();
        const Effect effect{f.messages().texts(), dialogs, pages->currentIndex()};
        if (harmless.contains(name))
            QVERIFY2(!effect.refused() && (effect.page == 0 || effect.page == int(shell::Page::Consumption)),
                     qPrintable(name + QLatin1String(": ") + effect.text()));
        else
            QVERIFY2(effect.refused(), qPrintable(name + QLatin1String(": ") + effect.text()));
    }
    for (const QString& name : harmless)
        QVERIFY2(seen.contains(name), qPrintable(name));

    // The consumption page opens for anyone; each way of selling asks its own right, and so does
    // the close of a shift.
    main->findChild<QAction*>("mniHyXF")->trigger();
    for (const char* button : {"BtnXFfs1", "BtnXfFs2", "BtnXFFs3", "BtnShiftClose"}) {
        f.messages().clear();
        dialogs.clear();
        child<QPushButton>(main.get(), button)->click();
        QVERIFY2(f.messages().texts().size() == 1 && f.messages().texts().first().startsWith(kRefusal),
                 button);
        QVERIFY2(dialogs.isEmpty(), button);
    }
    ui::setModalHandler(nullptr);
}

// The page stack has no tab shortcuts: from the consumption page no key reaches the recharge page
// (or any other) of an operator who may only sell.
void TestRights::keysNeverSwitchPages() {
    Fixture f;
    QList<int> off = allRights();
    for (int id : {23, 24, 25})
        off.removeAll(id);
    f.addOperator("002", "收银员", "1", 0, off);
    auto main = f.loginAs("收银员", "1");
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    auto* pages = child<QStackedWidget>(main.get(), "PgMain");
    main->findChild<QAction*>("mniHyXF")->trigger();
    QCOMPARE(pages->currentIndex(), int(shell::Page::Consumption));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Tab, Qt::ControlModifier},
                {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
                {Qt::Key_PageUp, Qt::ControlModifier},
                {Qt::Key_PageDown, Qt::ControlModifier}};
    for (QWidget* target :
         {static_cast<QWidget*>(pages), pages->currentWidget(), static_cast<QWidget*>(main.get())})
        for (const auto& k : keys)
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(target, k.key, k.modifiers);
                QCOMPARE(pages->currentIndex(), int(shell::Page::Consumption));
            }
    QVERIFY(f.messages().shown().isEmpty());
}

// Every record names its operator: a write without one is refused and leaves nothing behind.
void TestRights::emptyOperatorIsRefused_data() {
    QTest::addColumn<int>("operation");
    QTest::newRow("amount sale") << 0;
    QTest::newRow("uses sale") << 1;
    QTest::newRow("cart sale") << 2;
    QTest::newRow("recharge") << 3;
    QTest::newRow("points conversion") << 4;
}

void TestRights::emptyOperatorIsRefused() {
    QFETCH(int, operation);
    Fixture f;
    addMember(f.db(), {{"会员卡号", "0012"}, {"余额", 100}, {"次数", 5}, {"积分", 50}});
    core::Query(f.db(), "insert into Spb (编码, 名称, 售价, 库存) values ('A001', '可乐', 3, 10)").exec();
    const QString blank = QStringLiteral(" ");
    const auto run = [&] {
        switch (operation) {
        case 0: {
            consumption::AmountSale s;
            s.card = "0012";
            s.due = s.charged = s.cardDeduction = "10"_m;
            s.operatorName = blank;
            consumption::recordAmountSale(f.db(), s);
            break;
        }
        case 1: {
            consumption::UsesSale s;
            s.card = "0012";
            s.uses = 1;
            consumption::recordUsesSale(f.db(), s);
            break;
        }
        case 2: {
            consumption::CartLine l;
            l.code = "A001";
            l.quantity = "1"_m;
            l.finalPrice = l.amount = "3"_m;
            consumption::CartSale s;
            s.card = "0012";
            s.due = s.charged = s.cardDeduction = "3"_m;
            consumption::recordCartSale(f.db(), s, {l});
            break;
        }
        case 3: {
            storedvalue::Recharge r;
            r.amount = r.received = "1000"_m;
            storedvalue::recharge(f.db(), "0012", r, QString());
            break;
        }
        default:
            storedvalue::convertPoints(f.db(), "0012", "0.01"_m, QString());
        }
    };
    QVERIFY_THROWS_EXCEPTION(std::logic_error, run());
    const core::RecordSet m = core::Query(f.db(), "select 余额, 次数, 积分 from Member").open();
    QCOMPARE(m.money(0, "余额"), "100"_m);
    QCOMPARE(m.money(0, "次数"), "5"_m);
    QCOMPARE(m.money(0, "积分"), "50"_m);
    QCOMPARE(core::Query(f.db(), "select (select count(*) from DealJlb) + (select count(*) from ChargeJlb) + "
                                 "(select count(*) from BonusDhb) + (select count(*) from DealMxb)")
                 .open()
                 .value(0, 0)
                 .toInt(),
             0);
    QCOMPARE(core::Query(f.db(), "select 库存 from Spb").open().money(0, "库存"), "10"_m);
}

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
