/*
 * Drives the guides setup dialog end to end, from the main window's menu. Every test builds a
 * Guides scenario, which seeds two rows into Dgyb, logs in and queues a step that runs inside the
 * modal dialog. After the dialog closes, the test checks the messages the fixture recorded and
 * reads Dgyb back, one joined string per row, against kStored or an expected list. saveChecks is
 * table-driven over the order of the form checks. The other tests cover a new guide's defaults,
 * editing, a row deleted under an open form, the rate stepper, delete confirmation, permission
 * refusals and keyboard-only use.
 */
#include "GoodsFixture.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace test;

namespace {

void addGuides(core::Database& db) {
    // Row 001 fills every column. Row 002 leaves 电话, 工资, 其它 and 备注 unset, and kStored expects it
    // to read back with an empty phone and memo and 0 for both wages.
    addRow(db, "Dgyb",
           {{"编号", "001"},
            {"姓名", "张三"},
            {"性别", "男"},
            {"电话", "138"},
            {"提成率", 0.1},
            {"工资", 2000},
            {"其它", 100.5},
            {"备注", "店长"}});
    addRow(db, "Dgyb", {{"编号", "002"}, {"姓名", "李四"}, {"性别", "女"}, {"提成率", 0.05}});
}

// A logged-in main window; open() runs a step inside the guides dialog opened from the menu.
struct Guides {
    // Members are built in declaration order: the fixture and its seed data first, then the
    // installed goods subsystem, then main, which needs both. Destruction runs in reverse, so the
    // main window goes before the subsystem is torn down.
    Fixture f;
    GoodsInstalled installed;
    std::unique_ptr<shell::TFrm_Main> main;

    // An empty list logs in as the system administrator. A non-empty list creates operator 002
    // (店员), passes the ids to addOperator as the flags to switch off, and logs in as that
    // operator; refusals relies on this.
    explicit Guides(const QList<int>& flagsOff = {}) {
        addGuides(f.db());
        if (flagsOff.isEmpty()) {
            main = f.loginAs("系统管理员", "888");
        } else {
            f.addOperator("002", "店员", "123", 1, flagsOff);
            main = f.loginAs("店员", "123");
        }
    }
    void open(std::function<void(QDialog&)> step) {
        // The step has to be queued before trigger(), because the dialog runs modally inside the
        // triggered action. finished() afterwards shows that the queued step was consumed.
        f.modals().then(std::move(step));
        child<QAction>(main.get(), "mniDgy")->trigger();
        QVERIFY(f.modals().finished());
    }
    QStringList stored() {
        // Columns are joined with '|' and ordered by ID, so the list follows insertion order and a
        // row's missing column shows as an empty slot.
        return column(f.db(),
                      "select 编号||'|'||姓名||'|'||性别||'|'||电话||'|'||提成率||'|'||工资||'|'||其它||'|'||"
                      "备注 from Dgyb order by ID");
    }
};

// The seed rows as stored() reads them back; tests that must leave the table untouched compare
// against this.
const QStringList kStored{"001|张三|男|138|0.1|2000|100.5|店长", "002|李四|女||0.05|0|0|"};

// Each key is looked up as a widget name. A line edit gets setText, and any other widget is taken
// to be the plain-text memo. Setting text directly skips key handling, unlike typeText, so input
// filters are not exercised here.
void setFields(QDialog& dlg, const QVariantMap& fields) {
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        QWidget* w = child<QWidget>(&dlg, it.key());
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->setText(it.value().toString());
        else
            child<QPlainTextEdit>(&dlg, it.key())->setPlainText(it.value().toString());
    }
}

QString rate(QDialog& dlg) {
    // The commission rate field DgTcL, which the tests change through btnUp1Up and btnUp1Down.
    return child<QLineEdit>(&dlg, "DgTcL")->text();
}

void press(QDialog& dlg, const char* name) {
    child<QAbstractButton>(&dlg, name)->click();
}

} // namespace

class TestGuides : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheList();
    void saveChecks_data();
    void saveChecks();
    void newGuideStoredTrimmedWithEmptyWagesZero();
    void editKeepsTheNumber();
    void editOfAGuideDeletedMeanwhile();
    void rateSteps();
    void deleteAsks();
    void refusals_data();
    void refusals();
    void keyboardAlone();
    void groupCanBeLeft();
};

void TestGuides::opensWithTheList() {
    Guides s;
    s.open([](QDialog& dlg) {
        QCOMPARE(dlg.windowTitle(), QString("导购员设置"));
        // The dialog must fit inside 1366×700.
        QVERIFY(dlg.width() <= 1366 && dlg.height() <= 700);
        QAbstractItemModel* m = child<QTableView>(&dlg, "DBGDgList")->model();
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles,
                 (QStringList{"编号", "姓名", "性别", "电话", "提成率", "基本工资", "其它补助", "备注"}));
        // Column 0 lists the numbers in seed order. The money columns 5 and 6 show a ￥ sign with
        // two decimals, and the unset wages of 002 show ￥0.00.
        QCOMPARE(shown(&dlg, "DBGDgList", 0), (QStringList{"001", "002"}));
        QCOMPARE(shown(&dlg, "DBGDgList", 4), (QStringList{"0.1", "0.05"}));
        QCOMPARE(shown(&dlg, "DBGDgList", 5), (QStringList{"￥2000.00", "￥0.00"}));
        QCOMPARE(shown(&dlg, "DBGDgList", 6), (QStringList{"￥100.50", "￥0.00"}));
        // The edit group is hidden until add or edit opens it. Exit then closes the whole dialog
        // without any message.
        QVERIFY(child<QGroupBox>(&dlg, "GbDgy")->isHidden());
        QVERIFY(child<QPushButton>(&dlg, "Btndel_Dg")->isEnabled());
        press(dlg, "btbtnBtnExit");
        QVERIFY(!dlg.isVisible());
    });
    QVERIFY(s.f.messages().shown().isEmpty());
}

void TestGuides::saveChecks_data() {
    // Each row gives the fields to change and the single message expected. Rows named "X before Y"
    // break two fields at once, which pins the order of the checks: empty number, taken number,
    // name, rate, wage, other.
    QTest::addColumn<QString>("edited"); // number of the edited guide; empty: a new one
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QString>("message");
    // Otherwise, the widget that must hold focus after the refusal.
    QTest::addColumn<QString>("focus"); // empty: saved
    const QVariantMap guide{{"DgID", "003"}, {"DgName", "王五"}, {"DgJbgz", "1500"}, {"Dgqtgz", "50"}};
    // Overlays the changes on a valid new guide. For example, with({{"DgID", ""}}) gives an empty
    // number with 王五, 1500 and 50, so only the number check can fail.
    auto with = [&guide](const QVariantMap& changes) {
        QVariantMap m = guide;
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            m.insert(it.key(), it.value());
        return m;
    };
    const QString number = "导购编号不能是空值，也不能与其它导购编号重复。";
    const QString taken = "导购编号已经存在，请重新输入新的编号。";
    const QString rate = "提成率不能大于1,也不能为空值。";
    QTest::newRow("number empty") << "" << with({{"DgID", ""}}) << number << "DgID";
    // Blanks alone count as empty, so the number is trimmed before it is checked.
    QTest::newRow("number blanks only") << "" << with({{"DgID", "  "}}) << number << "DgID";
    QTest::newRow("number before name") << "" << with({{"DgID", ""}, {"DgName", ""}}) << number << "DgID";
    QTest::newRow("number taken") << "" << with({{"DgID", "001"}}) << taken << "DgID";
    // " 001 " is trimmed to 001 before the duplicate check, so it counts as taken.
    QTest::newRow("number taken, blanks around") << "" << with({{"DgID", " 001 "}}) << taken << "DgID";
    QTest::newRow("taken before name") << "" << with({{"DgID", "002"}, {"DgName", ""}}) << taken << "DgID";
    QTest::newRow("name empty") << "" << with({{"DgName", " "}}) << "请输入导购姓名。"
                                << "DgName";
    QTest::newRow("name before rate") << "" << with({{"DgName", ""}, {"DgTcL", ""}}) << "请输入导购姓名。"
                                      << "DgName";
    QTest::newRow("rate empty") << "" << with({{"DgTcL", ""}}) << rate << "DgTcL";
    // 1.01 is refused while the row with exactly 1 saves, so the upper bound of the rate is
    // inclusive.
    QTest::newRow("rate above 1") << "" << with({{"DgTcL", "1.01"}}) << rate << "DgTcL";
    QTest::newRow("rate before wage") << "" << with({{"DgTcL", "2"}, {"DgJbgz", "1.2.3"}}) << rate << "DgTcL";
    // The wage message quotes the raw text as typed.
    QTest::newRow("wage no number") << "" << with({{"DgJbgz", "1.2.3"}})
                                    << "基本工资“1.2.3”不是有效的数值，请重新输入 ！"
                                    << "DgJbgz";
    QTest::newRow("other no number") << "" << with({{"Dgqtgz", "-"}})
                                     << "其它“-”不是有效的数值，请重新输入 ！"
                                     << "Dgqtgz";
    QTest::newRow("rate of exactly 1") << "" << with({{"DgTcL", "1"}}) << "导购编号【003】新建成功 ！"
                                       << "";
    QTest::newRow("edit, name empty") << "001" << QVariantMap{{"DgName", ""}} << "请输入导购姓名。"
                                      << "DgName";
    // Saving 001 under its own number succeeds, so the duplicate check leaves out the guide being
    // edited.
    QTest::newRow("edit never meets its own number")
        << "001" << QVariantMap{{"DgName", "张三丰"}} << "导购编号【001】修改成功 ！"
        << "";
}

void TestGuides::saveChecks() {
    QFETCH(QString, edited);
    QFETCH(QVariantMap, fields);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Guides s;
    s.open([&](QDialog& dlg) {
        // An empty edited value starts a new guide; otherwise that number's row is selected and
        // opened for editing.
        if (edited.isEmpty()) {
            press(dlg, "BtnAdd_Dg");
        } else {
            select(&dlg, "DBGDgList", 0, edited);
            press(dlg, "BtnEdit_Dg");
        }
        setFields(dlg, fields);
        press(dlg, "BtnSave_Dg");
        // The group closes only when the save succeeds. A refusal keeps it open and moves focus to
        // the offending field.
        QCOMPARE(child<QGroupBox>(&dlg, "GbDgy")->isHidden(), focus.isEmpty());
        if (!focus.isEmpty())
            QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, focus));
    });
    QCOMPARE(s.f.messages().texts(), QStringList{message});
    // Refusals use the caption 警告 and successes the caption 提示.
    QCOMPARE(s.f.messages().shown().first().caption, QString(focus.isEmpty() ? "提示" : "警告"));
    if (!focus.isEmpty())
        QCOMPARE(s.stored(), kStored);
}

void TestGuides::newGuideStoredTrimmedWithEmptyWagesZero() {
    Guides s;
    s.open([](QDialog& dlg) {
        press(dlg, "BtnAdd_Dg");
        QCOMPARE(child<QGroupBox>(&dlg, "GbDgy")->title(), QString("新建导购"));
        QCOMPARE(child<QPushButton>(&dlg, "BtnSave_Dg")->text(), QString("新建导购"));
        // A new guide starts with rate 0 and sex 男.
        QCOMPARE(rate(dlg), QString("0"));
        QCOMPARE(child<QComboBox>(&dlg, "CBsex")->currentText(), QString("男"));
        setFields(dlg, {{"DgID", " 007 "}, {"DgName", "王五"}, {"DgTel", "010-1"}, {"Dgqtgz", "  "}});
        // One up step from 0 gives 0.01, which is the rate stored() shows below.
        press(dlg, "btnUp1Up");
        press(dlg, "BtnSave_Dg");
        // The empty wage and the blank-only other allowance are both rewritten to 0 in the form
        // and stored as 0.
        QCOMPARE(child<QLineEdit>(&dlg, "DgJbgz")->text(), QString("0"));
        QCOMPARE(child<QLineEdit>(&dlg, "Dgqtgz")->text(), QString("0"));
        QCOMPARE(shown(&dlg, "DBGDgList", 0), (QStringList{"001", "002", "007"}));
        // The new row, the third one, becomes the current row of the list.
        QCOMPARE(child<QTableView>(&dlg, "DBGDgList")->currentIndex().row(), 2);
    });
    QCOMPARE(s.f.messages().texts(), QStringList{"导购编号【007】新建成功 ！"});
    QCOMPARE(s.stored().last(), QString("007|王五|男|010-1|0.01|0|0|"));
}

void TestGuides::editKeepsTheNumber() {
    Guides s;
    s.open([](QDialog& dlg) {
        select(&dlg, "DBGDgList", 0, "002");
        press(dlg, "BtnEdit_Dg");
        QCOMPARE(child<QGroupBox>(&dlg, "GbDgy")->title(), QString("修改导购"));
        QStringList texts;
        for (const char* f : {"DgID", "DgName", "DgTel", "DgTcL", "DgJbgz", "Dgqtgz"})
            texts << child<QLineEdit>(&dlg, f)->text();
        // The unset wages of 002 load as 0.
        QCOMPARE(texts, (QStringList{"002", "李四", "", "0.05", "0", "0"}));
        QCOMPARE(child<QComboBox>(&dlg, "CBsex")->currentText(), QString("女"));
        // The number field is disabled while editing, so an edit cannot change the key.
        QVERIFY(!child<QLineEdit>(&dlg, "DgID")->isEnabled());
        setFields(dlg, {{"DgJbgz", "1800"}, {"DgMMo", "兼职"}});
        press(dlg, "BtnSave_Dg");
    });
    QCOMPARE(s.f.messages().texts(), QStringList{"导购编号【002】修改成功 ！"});
    // Only 工资 and 备注 change; 001 is untouched.
    QCOMPARE(s.stored(), (QStringList{kStored.first(), "002|李四|女||0.05|1800|0|兼职"}));
}

// Deleted at another till while the form was open: the save says so in the general error box and
// the form stays open.
void TestGuides::editOfAGuideDeletedMeanwhile() {
    Guides s;
    s.open([&s](QDialog& dlg) {
        select(&dlg, "DBGDgList", 0, "002");
        press(dlg, "BtnEdit_Dg");
        // The row is deleted straight in the database while the form is open, which stands for
        // another till.
        core::Query(s.f.db(), "delete from Dgyb where 编号='002'").exec();
        press(dlg, "BtnSave_Dg");
        QVERIFY(!child<QGroupBox>(&dlg, "GbDgy")->isHidden());
    });
    QCOMPARE(s.f.messages().texts(), QStringList{"导购【002】已经不在导购员表中。"});
    QCOMPARE(s.f.messages().shown().first().caption, ui::appTitle());
    QCOMPARE(s.f.messages().shown().first().icon, ui::Icon::Error);
    // The failed save did not write 002 back.
    QCOMPARE(s.stored(), QStringList{kStored.first()});
}

void TestGuides::rateSteps() {
    Guides s;
    s.open([](QDialog& dlg) {
        press(dlg, "BtnAdd_Dg");
        // Stepping down from 0 stays at 0, and 100 steps of 0.01 reach exactly 1, where a further
        // up step is ignored.
        press(dlg, "btnUp1Down");
        QCOMPARE(rate(dlg), QString("0"));
        for (int i = 0; i < 100; ++i)
            press(dlg, "btnUp1Up");
        QCOMPARE(rate(dlg), QString("1"));
        press(dlg, "btnUp1Up");
        QCOMPARE(rate(dlg), QString("1"));
    });
    s.open([](QDialog& dlg) {
        // No row is selected, so edit opens the current row, 001, as its rate of 0.1 shows.
        press(dlg, "BtnEdit_Dg");
        QCOMPARE(rate(dlg), QString("0.1"));
        press(dlg, "btnUp1Down");
        QCOMPARE(rate(dlg), QString("0.09"));
        // The arrow keys step it too.
        QTest::keyClick(child<QWidget>(&dlg, "DgTcL"), Qt::Key_Up);
        QTest::keyClick(child<QWidget>(&dlg, "DgTcL"), Qt::Key_Up);
        QCOMPARE(rate(dlg), QString("0.11"));
        // Typing does not change it.
        typeText(child<QWidget>(&dlg, "DgTcL"), "5");
        QCOMPARE(rate(dlg), QString("0.11"));
    });
    QVERIFY(s.f.messages().shown().isEmpty());
}

void TestGuides::deleteAsks() {
    Guides s;
    // Queued answers are used in order: No, then Enter, then Yes. Only Yes deletes, so Enter on
    // the question acts like No.
    s.f.messages().answer(ui::Answer::No);
    s.f.messages().pressEnter();
    s.f.messages().answer(ui::Answer::Yes);
    s.open([](QDialog& dlg) {
        select(&dlg, "DBGDgList", 0, "002");
        press(dlg, "Btndel_Dg");
        QCOMPARE(shown(&dlg, "DBGDgList", 0), (QStringList{"001", "002"}));
        press(dlg, "Btndel_Dg");
        QCOMPARE(shown(&dlg, "DBGDgList", 0), (QStringList{"001", "002"}));
        press(dlg, "Btndel_Dg");
        QCOMPARE(shown(&dlg, "DBGDgList", 0), QStringList{"001"});
    });
    QCOMPARE(s.f.messages().texts(), (QStringList{"确实要导购【002】吗？ ", "确实要导购【002】吗？ ",
                                                  "确实要导购【002】吗？ ", "删除成功 ！"}));
    QCOMPARE(captions(s.f.messages()), (QStringList{"询问", "询问", "询问", "提示"}));
    // The delete question is flagged destructive; each press asks again, and the success message
    // follows the deletion.
    QVERIFY(s.f.messages().shown().first().destructive);
    QCOMPARE(s.stored(), QStringList{kStored.first()});
}

void TestGuides::refusals_data() {
    QTest::addColumn<int>("id");
    // These ids are the permissions switched off for the operator.
    QTest::addColumn<QString>("button"); // empty: the menu entry
    QTest::newRow("open") << 17 << "";
    QTest::newRow("new") << 41 << "BtnAdd_Dg";
    QTest::newRow("edit") << 42 << "BtnEdit_Dg";
    QTest::newRow("delete") << 43 << "Btndel_Dg";
}

void TestGuides::refusals() {
    QFETCH(int, id);
    QFETCH(QString, button);
    // A refused menu entry means the dialog never opens, so no step is queued and finished() holds
    // trivially. A refused button leaves the edit group closed.
    Guides s({id});
    if (button.isEmpty()) {
        child<QAction>(s.main.get(), "mniDgy")->trigger();
        QVERIFY(s.f.modals().finished());
    } else {
        s.open([&](QDialog& dlg) {
            press(dlg, qPrintable(button));
            QVERIFY(child<QGroupBox>(&dlg, "GbDgy")->isHidden());
        });
    }
    QCOMPARE(s.f.messages().texts(), QStringList{core::permissionRefusalText(id)});
    QCOMPARE(s.f.messages().shown().first().caption, QString("提示"));
    // No other dialog may have opened around the refusal.
    QCOMPARE(s.f.modals().unexpected(), 0);
    QCOMPARE(s.stored(), kStored);
}

void TestGuides::keyboardAlone() {
    Guides s;
    s.open([](QDialog& dlg) {
        // Real key events need the dialog to be the active window, otherwise focus does not move.
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        press(dlg, "BtnAdd_Dg");
        const QList<const char*> order{"DgID",   "DgName", "CBsex", "DgTel",
                                       "DgJbgz", "Dgqtgz", "DgTcL", "DgMMo"};
        // An empty entry leaves the field as it is: the sex stays 男, the other allowance becomes 0
        // on save and the rate stays 0. Return moves focus to the next field in this order and,
        // after the memo, to the save button.
        const QStringList typed{"009", "赵六", "", "13a9-8", "12", "", "", "备注"};
        for (int i = 0; i < order.size(); ++i) {
            QWidget* focused = dlg.focusWidget();
            QCOMPARE(focused, child<QWidget>(&dlg, order.at(i)));
            typeText(focused, typed.at(i));
            QTest::keyClick(focused, Qt::Key_Return);
        }
        // The phone field drops the letter from "13a9-8".
        QCOMPARE(child<QLineEdit>(&dlg, "DgTel")->text(), QString("139-8"));
        QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, "BtnSave_Dg"));
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
        QVERIFY(child<QGroupBox>(&dlg, "GbDgy")->isHidden());
        // Esc leaves the dialog.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
    });
    QCOMPARE(s.f.messages().texts(), QStringList{"导购编号【009】新建成功 ！"});
    QCOMPARE(s.stored().last(), QString("009|赵六|男|139-8|0|12|0|备注"));
}

void TestGuides::groupCanBeLeft() {
    Guides s;
    s.open([](QDialog& dlg) {
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* group = child<QGroupBox>(&dlg, "GbDgy");
        // Both ways out, Escape and Cancel, are tried for both add and edit. Each must close the
        // group without saving, keep the dialog open, give focus back to the list and enable edit
        // again.
        for (const bool byEscape : {true, false}) {
            for (const char* open : {"BtnAdd_Dg", "BtnEdit_Dg"}) {
                press(dlg, open);
                QVERIFY(!group->isHidden());
                auto* name = child<QLineEdit>(&dlg, "DgName");
                name->setFocus();
                typeText(name, "不要");
                if (byEscape)
                    QTest::keyClick(name, Qt::Key_Escape);
                else
                    press(dlg, "BtnCancel_Dg");
                QVERIFY2(group->isHidden(), open);
                // The group is left, not the dialog; the list has the focus again.
                QVERIFY(dlg.isVisible());
                QCOMPARE(dlg.focusWidget(), child<QWidget>(&dlg, "DBGDgList"));
                QVERIFY(child<QPushButton>(&dlg, "BtnEdit_Dg")->isEnabled());
            }
        }
        // The group is closed at this point, so this Escape closes the dialog.
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
    });
    QVERIFY(s.f.messages().shown().isEmpty());
    QCOMPARE(s.stored(), kStored);
}

QTEST_MAIN(TestGuides)
#include "tst_guides.moc"
