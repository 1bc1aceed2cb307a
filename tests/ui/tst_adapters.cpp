#include "core/Numbers.h"
#include "support/Fixture.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Modal.h"
#include "ui/RecordModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

class TestAdapters : public QObject {
    Q_OBJECT
private slots:
    void numericFieldTakesOnlyNumberKeys();
    void enterMovesToNextField();
    void enterRunsSearchAndShowsItsError();
    void recordModelFormats();
    void modalRunnerDrivesNestedDialogs();
};

namespace {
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
        QApplication::setActiveWindow(&window);
    }
};
} // namespace

void TestAdapters::numericFieldTakesOnlyNumberKeys() {
    Form form;
    ui::installNumericFilter(form.first);
    QTest::keyClicks(form.first, "-1a2 .3.-b");
    QCOMPARE(form.first->text(), QString("-12.3.-"));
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
    form.first->setEnabled(false);
    form.column->setFocus();
    QTest::keyClick(form.column, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.second); // disabled fields and labels are skipped
}

void TestAdapters::enterRunsSearchAndShowsItsError() {
    test::Fixture f;
    Form form;
    int searches = 0;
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
    QCOMPARE(model.displayText(1, 1), QString("￥29.30"));
    QCOMPARE(model.displayText(0, 2), QString());
    QCOMPARE(model.displayText(1, 2), QString("3"));
    QCOMPARE(model.displayText(0, 3), QString());
    QCOMPARE(model.findRow("会员卡号", "A2"), 1);
    model.close();
    QVERIFY(!model.isOpen());
    QCOMPARE(model.rowCount(), 0);
}

void TestAdapters::modalRunnerDrivesNestedDialogs() {
    test::Fixture f;
    QStringList seen;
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
    QDialog unscripted;
    QCOMPARE(ui::execModal(unscripted), int(QDialog::Rejected));
    QCOMPARE(f.modals().unexpected(), 1);
}

QTEST_MAIN(TestAdapters)
#include "tst_adapters.moc"
