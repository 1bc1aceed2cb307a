/*
 * Drives the ui adapters through real widgets with QtTest key and mouse events. It covers the key
 * filters on fields, RecordModel's formatting and read errors, the modal runner that scripts
 * dialogs, where message boxes stand, how windows fit the screen, and which answer Enter and Esc
 * give on question boxes. Form is a small shown window with a combo, two line edits and a label in
 * focus order. test::Fixture supplies the recorded messages and scripted modals that most tests
 * read. The last two tests build real QMessageBox objects instead, so the keyboard behaviour they
 * check is that of the box as shown.
 */
#include "core/Numbers.h"
#include "support/Fixture.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Modal.h"
#include "ui/RecordModel.h"
#include "ui/Screen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

// Registered so the data-driven test can carry Buttons and Answer values in its columns.
Q_DECLARE_METATYPE(ui::Buttons)
Q_DECLARE_METATYPE(ui::Answer)

class TestAdapters : public QObject {
    Q_OBJECT
private slots:
    void numericFieldTakesOnlyNumberKeys();
    void enterMovesToNextField();
    void enterRunsSearchAndShowsItsError();
    void recordModelFormats();
    void recordModelShowsReadErrorsAsBoxes();
    void modalRunnerDrivesNestedDialogs();
    void enterLeavesADateField();
    void escapePassesTheCharFilter();
    void boxesStandOverTheOperationsWindow();
    void windowsFitTheScreen();
    void enterOnADestructiveQuestionLeavesTheData_data();
    void enterOnADestructiveQuestionLeavesTheData();
    void saveQuestionKeepsWorkOnEnter_data();
    void saveQuestionKeepsWorkOnEnter();
};

namespace {
// Every widget is a child of window, so they are deleted with Form; the layout order makes the
// focus chain combo, first, label, second.
struct Form {
    QWidget window;
    QComboBox* column = new QComboBox(&window);
    QLineEdit* first = new QLineEdit(&window);
    QLabel* label = new QLabel("x", &window);
    QLineEdit* second = new QLineEdit(&window);
    Form() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(column), static_cast<QWidget*>(first),
                           static_cast<QWidget*>(label), static_cast<QWidget*>(second)})
            layout->addWidget(w);
        window.show();
        // Shown and made active, because focus moves and key clicks need an active window.
        QApplication::setActiveWindow(&window);
    }
};
} // namespace

void TestAdapters::numericFieldTakesOnlyNumberKeys() {
    Form form;
    ui::installNumericFilter(form.first);
    // The filter lets digits, minus and point through in any order and number, and drops the
    // letters and the blank, so the field reads -12.3.-.
    QTest::keyClicks(form.first, "-1a2 .3.-b");
    QCOMPARE(form.first->text(), QString("-12.3.-"));
    // Editing keys still work, and Return moves on to second, passing over the label.
    QTest::keyClick(form.first, Qt::Key_Backspace);
    QCOMPARE(form.first->text(), QString("-12.3."));
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.second);
}

void TestAdapters::enterMovesToNextField() {
    Form form;
    ui::installEnterToNext(form.column);
    form.column->setFocus();
    QTest::keyClick(form.column, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), form.first);
    // With first disabled, Enter from the combo must pass over it and the label and land on
    // second.
    form.first->setEnabled(false);
    form.column->setFocus();
    QTest::keyClick(form.column, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.second); // disabled fields and labels are skipped
}

void TestAdapters::enterRunsSearchAndShowsItsError() {
    test::Fixture f;
    Form form;
    int searches = 0;
    // The search runs only on Return, never per keystroke. With the text 'bad', toNumber throws;
    // the adapter turns that into one error box with the exact message, instead of letting the
    // exception escape.
    ui::installEnterRuns(form.first, [&] {
        ++searches;
        if (form.first->text() == "bad")
            core::toNumber(form.first->text());
    });
    QTest::keyClicks(form.first, "ab");
    QCOMPARE(searches, 0);
    QTest::keyClick(form.first, Qt::Key_Return);
    QCOMPARE(searches, 1);
    form.first->setText("bad");
    QTest::keyClick(form.first, Qt::Key_Return);
    QCOMPARE(searches, 2);
    QCOMPARE(f.messages().shown().size(), 1);
    QCOMPARE(f.messages().shown().first().icon, ui::Icon::Error);
    QCOMPARE(f.messages().lastText(), QString("'bad' 不是有效的数值"));
}

void TestAdapters::recordModelFormats() {
    // Each column gives a title and a field name, optionally a display format and a flag. On 次数
    // the flag shows 0 as an empty cell. The last column names a field the records lack, and its
    // cells stay empty.
    ui::RecordModel model({{"卡", "会员卡号"},
                           {"余额", "余额", ui::DisplayFormat::Money},
                           {"次数", "次数", ui::DisplayFormat::General, true},
                           {"缺", "缺"}});
    QVERIFY(!model.isOpen());
    model.setRecords(
        core::RecordSet({"会员卡号", "余额", "次数"}, {{"A1", 12.5, 0.0}, {"A2", 29.304000000000002, 3.0}}));
    QVERIFY(model.isOpen());
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("余额"));
    QCOMPARE(model.displayText(0, 1), QString("￥12.50"));
    // 29.304000000000002 shows as ￥29.30: money is shown to two places behind the ￥ sign.
    QCOMPARE(model.displayText(1, 1), QString("￥29.30"));
    QCOMPARE(model.displayText(0, 2), QString());
    QCOMPARE(model.displayText(1, 2), QString("3"));
    QCOMPARE(model.displayText(0, 3), QString());
    QCOMPARE(model.findRow("会员卡号", "A2"), 1);
    // close empties the model, so rowCount drops back to 0.
    model.close();
    QVERIFY(!model.isOpen());
    QCOMPARE(model.rowCount(), 0);
}

namespace {
// A list whose reads fail after the first page, as a busy or damaged database does.
class FailingSource : public core::ListSource {
public:
    // Succeeds on the first call, with one row, and throws a DbError with code 11 on every later
    // call.
    core::RecordSet next(int) override {
        if (reads_++ > 0)
            throw core::DbError("database disk image is malformed", 11);
        return core::RecordSet({"会员卡号"}, {{"A1"}});
    }
    qlonglong total() override { return 1; }
    bool sortBy(const QString&, bool) override { return true; }

private:
    int reads_ = 0;
};
} // namespace

// A click on a column title reads again: a failure is a box, as it is while scrolling, and
// the program goes on.
void TestAdapters::recordModelShowsReadErrorsAsBoxes() {
    test::Fixture f;
    QTableView grid;
    ui::RecordModel model(QVector<ui::Column>{{"卡", "会员卡号"}});
    ui::bindGrid(&grid, &model);
    // setSource reads the first page at once, which gives the single row.
    model.setSource(std::make_unique<FailingSource>());
    QCOMPARE(model.rowCount(), 1);
    // Changing the sort indicator makes the model read again. That read throws, so the rows are
    // cleared and one box shows the error, and the test goes on.
    grid.horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(f.messages().shown().size(), 1);
    QVERIFY(f.messages().lastText().contains("database disk image is malformed"));
}

void TestAdapters::modalRunnerDrivesNestedDialogs() {
    test::Fixture f;
    QStringList seen;
    // Scripts are used in order, one for each dialog executed. The first answers outer and opens
    // inner from inside it, and the second script answers inner, so one execModal runs nested in
    // another.
    f.modals().then([&](QDialog& outer) {
        seen << outer.windowTitle();
        QDialog inner(&outer);
        inner.setWindowTitle("inner");
        QCOMPARE(ui::execModal(inner), int(QDialog::Accepted));
        outer.accept();
    });
    f.modals().then([&](QDialog& inner) {
        seen << inner.windowTitle();
        inner.accept();
    });
    QDialog outer;
    outer.setWindowTitle("outer");
    QCOMPARE(ui::execModal(outer), int(QDialog::Accepted));
    QCOMPARE(seen, (QStringList{"outer", "inner"}));
    // With no script left, a dialog is rejected and counted as unexpected.
    QDialog unscripted;
    QCOMPARE(ui::execModal(unscripted), int(QDialog::Rejected));
    QCOMPARE(f.modals().unexpected(), 1);
}

void TestAdapters::enterLeavesADateField() {
    Form form;
    auto* date = new QDateEdit(&form.window);
    form.window.layout()->addWidget(date);
    date->show();
    // The tab order is set by hand so that second is the field after the date.
    QWidget::setTabOrder(form.first, date);
    QWidget::setTabOrder(date, form.second);
    ui::installEnterToNext(date);
    date->setFocus();
    // The date edit's own line edit would hand the focus straight back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.second);
}

void TestAdapters::escapePassesTheCharFilter() {
    test::Fixture f;
    QDialog dlg;
    auto* digits = new QLineEdit(&dlg);
    // Only the characters in kPhoneChars pass, so the x typed below is dropped.
    ui::installCharFilter(digits, ui::kPhoneChars);
    f.modals().then([&](QDialog&) {
        QTest::keyClicks(digits, "1x2");
        QCOMPARE(digits->text(), QString("12"));
        // Escape must get through the char filter to the dialog, which rejects and hides.
        QTest::keyClick(digits, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
    });
    QCOMPARE(ui::execModal(dlg), int(QDialog::Rejected));
    // finished confirms that the script was used.
    QVERIFY(f.modals().finished());
}

void TestAdapters::boxesStandOverTheOperationsWindow() {
    test::Fixture f;
    QMainWindow main;
    main.show();
    QDialog dlg(&main);
    auto* field = new QLineEdit(&dlg);
    dlg.show();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // While its dialog is shown, a box from the field's operation stands over that dialog, even
    // though another window is active.
    ui::guarded(field, [] { ui::notice("open"); });
    // After the dialog closed, its operation's boxes stand over the window it belongs to.
    dlg.accept();
    // Once the dialog is closed, boxes go to the main window it belongs to; an exception thrown
    // inside guarded becomes a box with its message as well.
    ui::guarded(field, [] { ui::notice("closed"); });
    ui::guarded(field, [] { throw std::runtime_error("failed"); });
    QCOMPARE(f.messages().texts(), (QStringList{"open", "closed", "failed"}));
    QCOMPARE(f.messages().shown().at(0).parent, &dlg);
    QCOMPARE(f.messages().shown().at(1).parent, &main);
    QCOMPARE(f.messages().shown().at(2).parent, &main);
}

void TestAdapters::windowsFitTheScreen() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Too big for the screen with a title bar: maximized, its minimum within the screen.
    QMainWindow big;
    // A minimum 20 pixels short of the available height and a size 10 short leave too little room
    // once a title bar is added, so showFitted must maximize.
    big.setMinimumSize(area.size() - QSize(0, 20));
    big.resize(area.size() - QSize(0, 10));
    ui::showFitted(&big);
    QVERIFY(big.isMaximized());
    QVERIFY(big.minimumHeight() <= area.height() - 20);
    // Room enough: centred.
    QMainWindow small;
    small.resize(area.size() / 2);
    ui::showFitted(&small);
    QVERIFY(!small.isMaximized());
    QVERIFY(area.contains(small.frameGeometry()));
    // Centred to within 4 pixels of Manhattan distance from the centre of the area.
    QVERIFY((small.frameGeometry().center() - area.center()).manhattanLength() <= 4);

    // A dialog that grows while it is open is moved back on screen.
    test::Fixture f;
    QDialog dlg;
    dlg.resize(200, 100);
    f.modals().then([&](QDialog&) {
        // Placed 250 and 150 pixels in from the bottom-right corner and then grown to 400 by 300,
        // it would run off the area unless the adapter moves it back while it is open.
        dlg.move(area.right() - 250, area.bottom() - 150);
        dlg.resize(400, 300);
        QVERIFY(area.contains(dlg.frameGeometry()));
    });
    ui::execModal(dlg);
}

void TestAdapters::enterOnADestructiveQuestionLeavesTheData_data() {
    QTest::addColumn<ui::Buttons>("buttons");
    QTest::addColumn<bool>("destructive");
    QTest::addColumn<int>("key");
    QTest::addColumn<ui::Answer>("answer");
    // Enter gives the default answer, Yes or Ok, unless the question is destructive; then Enter,
    // keypad Enter and Esc all give No or Cancel.
    QTest::newRow("yes/no, Enter") << ui::Buttons::YesNo << false << int(Qt::Key_Return) << ui::Answer::Yes;
    QTest::newRow("destructive yes/no, Enter")
        << ui::Buttons::YesNo << true << int(Qt::Key_Return) << ui::Answer::No;
    QTest::newRow("destructive yes/no, keypad Enter")
        << ui::Buttons::YesNo << true << int(Qt::Key_Enter) << ui::Answer::No;
    QTest::newRow("destructive yes/no, Esc")
        << ui::Buttons::YesNo << true << int(Qt::Key_Escape) << ui::Answer::No;
    QTest::newRow("ok/cancel, Enter")
        << ui::Buttons::OkCancel << false << int(Qt::Key_Return) << ui::Answer::Ok;
    QTest::newRow("destructive ok/cancel, Enter")
        << ui::Buttons::OkCancel << true << int(Qt::Key_Return) << ui::Answer::Cancel;
    QTest::newRow("destructive ok/cancel, Esc")
        << ui::Buttons::OkCancel << true << int(Qt::Key_Escape) << ui::Answer::Cancel;
}

void TestAdapters::enterOnADestructiveQuestionLeavesTheData() {
    QFETCH(ui::Buttons, buttons);
    QFETCH(bool, destructive);
    QFETCH(int, key);
    QFETCH(ui::Answer, answer);
    ui::MessageBox question{"询问", "确实要删除吗？", ui::Icon::Question, buttons};
    question.destructive = destructive;
    // The real box, as the program shows it: a key pressed in it answers it.
    const std::unique_ptr<QMessageBox> box = ui::AppMessages::build(question);
    box->show();
    QApplication::setActiveWindow(box.get());
    // The key goes where the keyboard's keys go: the button that has the focus.
    QWidget* focused = box->focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key(key));
    QVERIFY(!box->isVisible());
    // answerOf maps the button that closed the box back to an Answer.
    QCOMPARE(ui::AppMessages::answerOf(*box), answer);
    // The scripted boxes of the tests answer Enter the same way.
    if (key != Qt::Key_Escape)
        QCOMPARE(ui::defaultAnswer(question), answer);
}

void TestAdapters::saveQuestionKeepsWorkOnEnter_data() {
    QTest::addColumn<QString>("press"); // a button's text, or a key
    QTest::addColumn<int>("answer");
    // Enter, Esc and 取消 all give Cancel; only the two other buttons save or discard.
    QTest::newRow("Enter") << "Enter" << int(ui::Answer::Cancel);
    QTest::newRow("Esc") << "Esc" << int(ui::Answer::Cancel);
    QTest::newRow("保存") << "保存(&S)" << int(ui::Answer::Yes);
    QTest::newRow("不保存") << "不保存(&N)" << int(ui::Answer::No);
    QTest::newRow("取消") << "取消" << int(ui::Answer::Cancel);
}

// The real box of a question before unsaved work is left: Enter and Esc keep the work.
void TestAdapters::saveQuestionKeepsWorkOnEnter() {
    QFETCH(QString, press);
    QFETCH(int, answer);
    QStringList buttons;
    QString defaultButton;
    // A zero timer queues this to run inside the modal loop that messages.show starts, when the
    // box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        defaultButton = box->defaultButton()->text();
        if (press == "Enter")
            QTest::keyClick(box, Qt::Key_Return);
        else if (press == "Esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            for (QAbstractButton* b : box->buttons())
                if (b->text() == press)
                    b->click();
    });
    ui::AppMessages messages;
    // Shown through AppMessages itself rather than the fixture's recorder, so the real buttons and
    // the real default button are the ones examined.
    const ui::Answer got = messages.show(
        {"询问", "打印模板已修改，是否保存？", ui::Icon::Question, ui::Buttons::SaveDiscardCancel, nullptr});
    QCOMPARE(int(got), answer);
    QCOMPARE(buttons.size(), 3);
    QVERIFY(buttons.contains("保存(&S)") && buttons.contains("不保存(&N)") && buttons.contains("取消"));
    // 取消 is the default button, which is why Enter keeps the work.
    QCOMPARE(defaultButton, QString("取消"));
}

QTEST_MAIN(TestAdapters)
#include "tst_adapters.moc"
