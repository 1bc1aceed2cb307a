/*
 * Drives the business-information settings dialog from the main window and checks what reaches the
 * settings row and the message boxes. The Settings helper installs the settings and consumption
 * subsystems, logs in, and opens the dialog by triggering the menu action, with a step queued to
 * run against the modal dialog. stored() then reads the saved row back. The tests cover the order
 * in which empty required fields are reported, a full save, a row deleted while the dialog is
 * open, the rate stepping functions and the receipt template designer. The destructor clears the
 * subsystems so that each test installs them afresh.
 */
#include "consumption/Install.h"
#include "consumption/Receipts.h"
#include "core/Numbers.h"
#include "settings/BusinessStore.h"
#include "settings/Install.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

using namespace test;

namespace {

// A logged-in main window with the settings and the receipt designer plugged in.
struct Settings {
    Fixture f;
    std::unique_ptr<shell::TFrm_Main> main;
    Settings() {
        settings::install();
        consumption::install();
        main = f.loginAs("系统管理员", "888");
    }
    ~Settings() { shell::Subsystems::clear(); }
    // The step is queued with f.modals() before trigger(), so it is waiting when the modal dialog
    // opens; finished() then checks that the queued step actually ran.
    void open(std::function<void(QDialog&)> step) {
        f.modals().then(std::move(step));
        main->findChild<QAction*>("mniBaseInfo")->trigger();
        QVERIFY(f.modals().finished());
    }
    settings::BusinessInfo stored() { return settings::loadBusinessInfo(f.db()); }
};

QLineEdit* field(QDialog& dlg, const char* name) {
    return child<QLineEdit>(&dlg, name);
}
void press(QDialog& dlg, const char* name) {
    child<QAbstractButton>(&dlg, name)->click();
}

} // namespace

class TestBusinessInfo : public QObject {
    Q_OBJECT
private slots:
    void requiredFieldsInOrder_data();
    void requiredFieldsInOrder();
    void savesEveryField();
    void rowDeletedMeanwhile();
    void rateSteps();
    void designsTemplates();
};

void TestBusinessInfo::requiredFieldsInOrder_data() {
    QTest::addColumn<QString>("cleared"); // fields emptied, comma-separated
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Only the first empty field in the order name, legal representative, address is reported:
    // with all three empty, the name's message and focus win over the other two.
    QTest::newRow("all three: the name first") << "UseName,DwFr,DwAddress"
                                               << "请输入用户名称 ！"
                                               << "UseName";
    QTest::newRow("name of blanks") << "UseName"
                                    << "请输入用户名称 ！"
                                    << "UseName";
    QTest::newRow("legal representative") << "DwFr,DwAddress"
                                          << "请输入用户法人 ！"
                                          << "DwFr";
    QTest::newRow("address") << "DwAddress"
                             << "请输入用户地址 ！"
                             << "DwAddress";
}

void TestBusinessInfo::requiredFieldsInOrder() {
    QFETCH(QString, cleared);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Settings s;
    // The legal representative and address are filled in first, so only the fields a row clears
    // are empty, while the name keeps the default checked below.
    core::Query(s.f.db(), "update Sys_Info set 法人='王', 地址='人民路1号'").exec();
    s.open([&](QDialog& dlg) {
        QApplication::setActiveWindow(&dlg);
        QCOMPARE(field(dlg, "UseName")->text(), QString("Kavelo会员管理系统"));
        // When the name is the only field cleared, it gets two blanks instead of nothing, so that
        // row also shows a whitespace-only name counts as missing; for "UseName,DwFr,DwAddress"
        // every field gets "".
        for (const QString& name : cleared.split(','))
            field(dlg, qPrintable(name))->setText(name == "UseName" && !cleared.contains(',') ? "  " : "");
        press(dlg, "BtnSave_Base_Info");
        // A refused save leaves the dialog open and moves focus to the offending field; the
        // setActiveWindow call above is what lets focusWidget() report it.
        QVERIFY(dlg.isVisible());
        QCOMPARE(QApplication::focusWidget(), field(dlg, qPrintable(focus)));
    });
    QCOMPARE(s.f.messages().texts(), QStringList{message});
    QCOMPARE(s.f.messages().shown().first().caption, QString("错误提示"));
    QCOMPARE(s.f.messages().shown().first().icon, ui::Icon::Error);
    // The unchanged default name shows the refused save wrote nothing.
    QCOMPARE(s.stored().name, QString("Kavelo会员管理系统"));
}

void TestBusinessInfo::savesEveryField() {
    Settings s;
    s.open([&](QDialog& dlg) {
        field(dlg, "UseName")->setText("好又多超市");
        field(dlg, "DwFr")->setText("王老板");
        field(dlg, "DwAddress")->setText("人民路1号");
        // Typed rather than set, so the field's input filtering applies: "028-8a6" is stored as
        // "028-86" with the letter dropped.
        QTest::keyClicks(field(dlg, "DwTel"), "028-8a6");
        child<QPlainTextEdit>(&dlg, "mmo1")->setPlainText("");
        field(dlg, "Xpbt")->setText("");
        // Each press moves one rate by one step from its delivered value: money per point 1 to 2,
        // point value 0.01 to 0.
        press(dlg, "Spbtn2Up");
        press(dlg, "btn1Down");
        // The three combo boxes set the three flags checked at the end; here index 0 saves true
        // and index 1 saves false.
        child<QComboBox>(&dlg, "rg1")->setCurrentIndex(0);
        child<QComboBox>(&dlg, "rg2")->setCurrentIndex(1);
        child<QComboBox>(&dlg, "rg3")->setCurrentIndex(0);
        press(dlg, "BtnSave_Base_Info");
        QVERIFY(!dlg.isVisible());
    });
    QCOMPARE(s.f.messages().texts(), QStringList{"用户资料更新成功！"});
    QCOMPARE(s.f.messages().shown().first().caption, QString("温馨提示"));
    QCOMPARE(s.f.messages().shown().first().icon, ui::Icon::Information);
    const settings::BusinessInfo info = s.stored();
    QCOMPARE(info.name, QString("好又多超市"));
    QCOMPARE(info.legalRep, QString("王老板"));
    QCOMPARE(info.phone, QString("028-86"));
    QCOMPARE(info.receiptHeader, QString());
    QCOMPARE(info.moneyPerPoint, "2"_m); // delivered 1, one step up
    QCOMPARE(info.pointValue, "0"_m);    // delivered 0.01, one step down
    QVERIFY(info.mayChangePoints);
    QVERIFY(!info.mayChangePrices);
    QVERIFY(info.mayChangeDiscount);
}

// The settings row deleted while the dialog was open (another program on the file): the save says
// so in the general error box, writes nothing and the dialog stays open.
void TestBusinessInfo::rowDeletedMeanwhile() {
    Settings s;
    core::Query(s.f.db(), "update Sys_Info set 法人='王', 地址='人民路1号'").exec();
    s.open([&](QDialog& dlg) {
        // The row goes after the dialog has loaded it, so the dialog's fields still hold values
        // when the save runs.
        core::Query(s.f.db(), "delete from Sys_Info").exec();
        press(dlg, "BtnSave_Base_Info");
        QVERIFY(dlg.isVisible());
        // The failed save leaves the dialog open, so it is rejected here to let the modal step
        // end.
        dlg.reject();
    });
    QCOMPARE(s.f.messages().texts(), QStringList{"系统设置表中没有记录。"});
    // Unlike a missing field, this error uses the application title as its caption.
    QCOMPARE(s.f.messages().shown().last().caption, ui::appTitle());
    QCOMPARE(s.f.messages().shown().last().icon, ui::Icon::Error);
    // A count of 0 shows the save did not insert a new row in place of the deleted one.
    QCOMPARE(core::Query(s.f.db(), "select count(*) from Sys_Info").open().value(0, 0).toInt(), 0);
}

void TestBusinessInfo::rateSteps() {
    using settings::stepMoneyPerPoint;
    using settings::stepPointValue;
    // Money per point moves in steps of 1 and is held within 0 to 200, so 0.5 stepped down ends at
    // 0, not -0.5.
    QCOMPARE(stepMoneyPerPoint("199"_m, true), "200"_m);
    QCOMPARE(stepMoneyPerPoint("200"_m, true), "200"_m);
    QCOMPARE(stepMoneyPerPoint("0"_m, false), "0"_m);
    QCOMPARE(stepMoneyPerPoint("0.5"_m, false), "0"_m); // never below 0
    // Point value moves in steps of 0.01 and is held within 0 to 1.
    QCOMPARE(stepPointValue("0.1"_m, false), "0.09"_m);
    QCOMPARE(stepPointValue("0"_m, false), "0"_m);
    // A hundred steps up from 0 reach exactly 1, and no further.
    core::Money value;
    // 105 steps, five more than needed, show the value stops at 1.
    for (int i = 0; i < 105; ++i)
        value = stepPointValue(value, true);
    QCOMPARE(value, "1"_m);
    // formatGeneral prints the stepped-down value as "0.99".
    QCOMPARE(core::formatGeneral(stepPointValue("1"_m, false)), QString("0.99"));
}

void TestBusinessInfo::designsTemplates() {
    Settings s;
    // Only the Uses template is written into the Report folder, so the charge template button
    // finds no file while the Uses button opens the designer.
    QDir(s.f.appDir()).mkpath("Report");
    QFile file(consumption::templatePath(core::ReceiptKind::Uses));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(consumption::defaultTemplate(core::ReceiptKind::Uses).toUtf8());
    file.close();
    s.open([&](QDialog& dlg) {
        press(dlg, "BtnCzReportSet"); // not delivered in this folder
        // The designer is a second modal opened from inside the first, so its step is queued from
        // within the dialog's step, before the button that opens it.
        s.f.modals().then([](QDialog& designer) {
            auto* source = child<QPlainTextEdit>(&designer, "MmoSource");
            QVERIFY(source->toPlainText().contains("[Sycs]"));
            source->setPlainText(source->toPlainText().replace("剩余次数", "还剩次数"));
            // The preview follows the edited source without any other action.
            QVERIFY(child<QTextBrowser>(&designer, "Preview")->toPlainText().contains("还剩次数"));
            child<QPushButton>(&designer, "BtnSave")->click();
        });
        press(dlg, "Btn_XFfs3ReportSet");
    });
    QCOMPARE(s.f.messages().texts(),
             (QStringList{"充值记录打印模板文件<ChargeReport.rmf>不存在，请联系软件作者！",
                          "打印模板DealReport3.rmf保存成功 ！"}));
    QCOMPARE(s.f.messages().shown().first().icon, ui::Icon::Error);
    // Reading the same path back shows the designer saved the edit into the file it loaded.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains("还剩次数"));
}

QTEST_MAIN(TestBusinessInfo)
#include "tst_businessinfo.moc"
