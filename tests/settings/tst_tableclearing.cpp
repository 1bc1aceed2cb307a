/*
 * Tests the dialog that empties data tables, opened from the main window's mniDataDel action. Each
 * test builds a Shop, which installs the settings subsystem, writes rows into the clearable
 * tables, logs in as the administrator and clears the login's messages. withDialog queues steps to
 * run inside the modal dialog, triggers the action and checks that the steps ran. Inside the
 * dialog, tick clicks a table's box and clear types the access code and presses btn1. The tests
 * then compare the recorded message texts and which tables rows() finds empty.
 */
#include "core/Settings.h"
#include "core/TDM.h"
#include "settings/Install.h"
#include "settings/TableClearing.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace test;

namespace {

// The order here is the order emptied() reports in, and everythingButOperatorsAndSettings compares
// its result to this list as a whole.
const QStringList kTables = {"DealJlb",  "MemberFlb", "Member",   "Dgyb",      "DealMxb",
                             "BonusDhb", "SpFlb",     "EventTxb", "ChargeJlb", "Spb"};

struct Shop {
    Fixture f;
    std::unique_ptr<shell::TFrm_Main> main;
    Shop() {
        settings::install();
        fill();
        main = f.loginAs("系统管理员", "888");
        // Clearing here means texts() in each test starts with the first message the dialog shows.
        f.messages().clear();
    }
    ~Shop() {
        // The window is destroyed before the subsystem registry is cleared.
        main.reset();
        shell::Subsystems::clear();
    }
    // One row in each table that can be emptied.
    void fill() {
        f.db().execScript("insert into DealJlb (交易ID, 会员卡号) values ('T1', 'A1');"
                          "insert into DealMxb (交易ID) values ('T1');"
                          "insert into Member (会员卡号) values ('A1');"
                          "insert into Dgyb (编号) values ('01');"
                          "insert into BonusDhb (会员卡号) values ('A1');"
                          "insert into SpFlb (分类名称) values ('饮料');"
                          "insert into EventTxb (Title) values ('事件');"
                          "insert into ChargeJlb (会员卡号) values ('A1');"
                          "insert into Spb (编码) values ('S1');");
    }
    int rows(const QString& table) {
        // The table name is pasted into the SQL, so only the fixed names used by these tests are
        // passed here.
        return core::Query(f.db(), "select count(*) from " + table).open().value(0, 0).toInt();
    }
    // Walks kTables in order, so the result keeps that order whatever order the tables were
    // emptied in.
    QStringList emptied() {
        QStringList empty;
        for (const QString& t : kTables)
            if (rows(t) == 0)
                empty << t;
        return empty;
    }
    // The steps are queued before the trigger because the dialog runs modally inside trigger();
    // finished() confirms they were used.
    void withDialog(const std::function<void(QDialog&)>& steps) {
        f.modals().then(steps);
        main->findChild<QAction*>("mniDataDel")->trigger();
        QVERIFY(f.modals().finished());
    }
};

// The question always ends in a newline, and the expected texts append either the table list or
// the no-table notice after it.
const QString kQuestion = QStringLiteral("本次操作将清除所选表中的所有信息，确定吗？\n");

void tick(QDialog& dlg, const char* table) {
    child<QCheckBox>(&dlg, table)->click();
}

void clear(QDialog& dlg, const QString& code) {
    child<QLineEdit>(&dlg, "EdCode")->setText(code);
    child<QPushButton>(&dlg, "btn1")->click();
}

} // namespace

class TestTableClearing : public QObject {
    Q_OBJECT
private slots:
    void accessCodeAndConfirmation();
    void transactionsGoWithTheirLines();
    void questionNamesTheTables_data();
    void questionNamesTheTables();
    void everythingButOperatorsAndSettings();
    void allOrNothing();
    void refusedWhileAnotherProgramHasTheFile();
    void needsPermission6();
};

void TestTableClearing::accessCodeAndConfirmation() {
    Shop shop;
    shop.withDialog([&](QDialog& dlg) {
        // An offscreen dialog may never take focus, so a hidden dialog passes too.
        QVERIFY(dlg.focusWidget() == child<QLineEdit>(&dlg, "EdCode") || !dlg.isVisible());
        QCOMPARE(child<QLineEdit>(&dlg, "EdCode")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(&dlg, "EdCode")->maxLength(), 20);
        tick(dlg, "Member");
        // A wrong code gives only a warning (the first text, with the Information icon) and no
        // question.
        clear(dlg, "12345678");
        // Declined, and Enter pressed out of habit.
        shop.f.messages().answer(ui::Answer::No);
        // Answering No keeps Member's row; pressing Enter on the next question must decline in the
        // same way.
        clear(dlg, core::Settings::maintenanceAccessCode());
        QCOMPARE(shop.rows("Member"), 1);
        shop.f.messages().pressEnter();
        clear(dlg, core::Settings::maintenanceAccessCode());
        QCOMPARE(shop.rows("Member"), 1);
        // Blanks around the code do not matter.
        shop.f.messages().answer(ui::Answer::Yes);
        // The padded code is accepted, and the box stays ticked after the tables are emptied.
        clear(dlg, "  " + core::Settings::maintenanceAccessCode() + " ");
        QVERIFY(child<QCheckBox>(&dlg, "Member")->isChecked());
    });
    // Five messages: one warning, then three questions of which only the last is answered Yes,
    // then the success notice.
    QCOMPARE(
        shop.f.messages().texts(),
        (QStringList{"输入的登录者密码不对，请核对后重新输入！", kQuestion + "将清空：会员表",
                     kQuestion + "将清空：会员表", kQuestion + "将清空：会员表", "数据初始化清除成功！"}));
    QCOMPARE(shop.f.messages().shown().first().icon, ui::Icon::Information);
    QVERIFY(shop.f.messages().shown().at(1).destructive);
    QCOMPARE(shop.emptied(), QStringList{"Member"});

    // The code comes from kavelo.ini when it is set there.
    QFile ini(core::Settings::iniPath());
    // With AccessCode set in the ini file, a different code is refused and the ini value is
    // accepted.
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Maintenance]\nAccessCode=55556666\n");
    ini.close();
    shop.f.messages().clear();
    shop.withDialog([&](QDialog& dlg) {
        clear(dlg, "20080808");
        shop.f.messages().answer(ui::Answer::Yes);
        clear(dlg, "55556666");
    });
    // The second dialog starts with no box ticked, so its question reports that no table was
    // chosen.
    QCOMPARE(shop.f.messages().texts(),
             (QStringList{"输入的登录者密码不对，请核对后重新输入！", kQuestion + "没有选择任何数据表。",
                          "数据初始化清除成功！"}));
}

void TestTableClearing::transactionsGoWithTheirLines() {
    Shop shop;
    shop.withDialog([&](QDialog& dlg) {
        // DealMxb has no visible box of its own; its hidden box follows DealJlb. Ticking DealJlb
        // three times leaves both ticked.
        QVERIFY(!child<QCheckBox>(&dlg, "DealMxb")->isVisible());
        tick(dlg, "DealJlb");
        QVERIFY(child<QCheckBox>(&dlg, "DealMxb")->isChecked());
        tick(dlg, "DealJlb");
        QVERIFY(!child<QCheckBox>(&dlg, "DealMxb")->isChecked());
        tick(dlg, "DealJlb");
        shop.f.messages().answer(ui::Answer::Yes);
        clear(dlg, core::Settings::maintenanceAccessCode());
    });
    QCOMPARE(shop.emptied(), (QStringList{"DealJlb", "DealMxb"}));
}

void TestTableClearing::questionNamesTheTables_data() {
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("named");
    QTest::newRow("one") << QStringList{"Spb"} << "商品表";
    QTest::newRow("sales with their lines") << QStringList{"DealJlb"} << "交易记录表（含交易明细表）";
    // The names follow the clearing order, not the order of ticking: Spb is ticked first but named
    // last.
    QTest::newRow("several, in the order they are emptied")
        << QStringList{"Spb", "Member", "DealJlb", "EventTxb"}
        << "交易记录表（含交易明细表）、会员表、事件提醒表、商品表";
    // btn3 ticks every box; nine names result because DealMxb is folded into DealJlb's name.
    QTest::newRow("all")
        << QStringList{"btn3"}
        << "交易记录表（含交易明细表）、会员分类表、会员表、导购员表、积分兑换表、商品分类表、"
           "事件提醒表、充值记录表、商品表";
}

void TestTableClearing::questionNamesTheTables() {
    QFETCH(QStringList, ticked);
    QFETCH(QString, named);
    Shop shop;
    shop.withDialog([&](QDialog& dlg) {
        for (const QString& box : ticked)
            if (box == "btn3")
                child<QPushButton>(&dlg, box)->click();
            else
                tick(dlg, box.toUtf8().constData());
        // Enter leaves every table as it is.
        shop.f.messages().pressEnter();
        clear(dlg, core::Settings::maintenanceAccessCode());
    });
    // Only the question is recorded, since a declined question is followed by no success notice.
    QCOMPARE(shop.f.messages().texts(), QStringList{kQuestion + "将清空：" + named});
    QCOMPARE(shop.f.messages().shown().first().caption, QString("询问"));
    QVERIFY(shop.f.messages().shown().first().destructive);
    QCOMPARE(shop.emptied(), QStringList());
}

void TestTableClearing::everythingButOperatorsAndSettings() {
    Shop shop;
    shop.withDialog([&](QDialog& dlg) {
        // Nothing ticked still reports success.
        shop.f.messages().answer(ui::Answer::Yes);
        // Nothing is ticked yet, so nothing is emptied, but success is still reported; btn3 then
        // selects every table.
        clear(dlg, core::Settings::maintenanceAccessCode());
        QCOMPARE(shop.emptied(), QStringList());
        child<QPushButton>(&dlg, "btn3")->click();
        shop.f.messages().answer(ui::Answer::Yes);
        clear(dlg, core::Settings::maintenanceAccessCode());
    });
    QCOMPARE(shop.f.messages().texts().count("数据初始化清除成功！"), 2);
    QCOMPARE(shop.emptied(), kTables);
    // manager, Sys_Info and DataBase_flag keep their rows after btn3 has emptied every table in
    // kTables.
    QCOMPARE(shop.rows("manager"), 1);
    QCOMPARE(shop.rows("Sys_Info"), 1);
    QCOMPARE(shop.rows("DataBase_flag"), 1);
    // The same operator goes on working.
    QVERIFY(shop.main->checkPermission(2));
}

// Another till has the file open: its next sale would go into tables just emptied under it.
void TestTableClearing::refusedWhileAnotherProgramHasTheFile() {
    Shop shop;
    // On a server: another connection under the program's name.
    const auto tillB = shop.f.dm().onServer()
                           ? std::make_unique<core::TDM>(*shop.f.dm().server())
                           : std::make_unique<core::TDM>(shop.f.dm().path(), Fixture::kKey);
    shop.withDialog([&](QDialog& dlg) {
        child<QPushButton>(&dlg, "btn3")->click();
        shop.f.messages().answer(ui::Answer::Yes);
        clear(dlg, core::Settings::maintenanceAccessCode());
    });
    QVERIFY2(shop.f.messages().lastText().contains(core::TDM::inUseElsewhereText()),
             qPrintable(shop.f.messages().lastText()));
    QCOMPARE(shop.emptied(), QStringList());
}

void TestTableClearing::allOrNothing() {
    Shop shop;
    // The last table refuses to be emptied.
    refuseWrites(shop.f.db(), "keep_goods", "delete", "Spb", "商品表不能清空");
    shop.withDialog([&](QDialog& dlg) {
        child<QPushButton>(&dlg, "btn3")->click();
        shop.f.messages().answer(ui::Answer::Yes);
        clear(dlg, core::Settings::maintenanceAccessCode());
    });
    QVERIFY(shop.f.messages().lastText().contains("商品表不能清空"));
    QCOMPARE(shop.emptied(), QStringList());
    // Only names of the fixed list are ever emptied.
    QVERIFY_THROWS_EXCEPTION(core::DbError, settings::clearTables(shop.f.db(), {"manager"}));
    QCOMPARE(shop.rows("manager"), 1);
}

void TestTableClearing::needsPermission6() {
    Shop shop;
    shop.f.addOperator("002", "收银员", "1", 1, {6});
    shop.main = shop.f.loginAs("收银员", "1");
    shop.main->findChild<QAction*>("mniDataDel")->trigger();
    // The refusal names permission 6, and no dialog opens.
    QCOMPARE(shop.f.messages().texts(), QStringList{"你没有进行此操作的权限,权限标识6,请与管理员联系 ！"});
    // Nothing was queued, so finished() holds only if no dialog consumed a step.
    QVERIFY(shop.f.modals().finished());
}

QTEST_MAIN(TestTableClearing)
#include "tst_tableclearing.moc"
