// 实用工具's calculator and notepad: the desktop's own programs when there are any, else the
// program's own windows. The calculator's arithmetic is exact decimal arithmetic.
#include "shell/Calculator.h"
#include "shell/TFrm_Calculator.h"
#include "shell/TFrm_Main.h"
#include "shell/TFrm_Notepad.h"
#include "support/Fixture.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace shell;
using test::child;

namespace {

// A PATH holding only the named programs (empty scripts), for as long as it lives.
class FakePath {
public:
    // Each program becomes an empty shell script that the owner may read and run. qFatal stops the
    // whole run if one cannot be written. PATH is then replaced by this one directory, so only
    // these programs can be found.
    explicit FakePath(const QStringList& programs) {
        for (const QString& p : programs) {
            QFile f(bin_.filePath(p));
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(f.fileName()));
            f.write("#!/bin/sh\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        // The old PATH is saved before it is replaced, so the destructor can restore it before the
        // temporary directory is removed.
        saved_ = qgetenv("PATH");
        qputenv("PATH", bin_.path().toLocal8Bit());
    }
    ~FakePath() { qputenv("PATH", saved_); }
    // The absolute path of a fake program, which is the form in which the fixture records a
    // started command.
    QString path(const QString& program) const { return bin_.filePath(program); }

private:
    QTemporaryDir bin_;
    QByteArray saved_;
};

} // namespace

// Covers Calculator and CalcNumber on their own, the choice between desktop programs and the
// built-in windows, and the built-in calculator and notepad windows.
class TestTools : public QObject {
    Q_OBJECT
private slots:
    void arithmetic_data();
    void arithmetic();
    void numbers();
    void desktopProgramsFirst_data();
    void desktopProgramsFirst();
    void calculatorWindowByKeys();
    void notepadWindowSavesText();
};

// Keys are pressed one by one, and shown is the display afterwards. Operators run immediately, so
// 2+3*4 is (2+3)*4 = 20. % takes a share of the running total: 200-15% subtracts 30 to give 170,
// and 80*5% multiplies by 0.05 to give 4. Memory survives C: 10 M+, 4 M+, 3 M- leaves 11.
void TestTools::arithmetic_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no binary drift") << "0.1+0.2="
                                     << "0.3";
    QTest::newRow("prices summed") << "19.99+0.01+3.3="
                                   << "23.3";
    QTest::newRow("one third") << "1/3="
                               << "0.333333333333";
    QTest::newRow("two thirds, rounded") << "2/3="
                                         << "0.666666666667";
    QTest::newRow("immediate execution") << "2+3*4="
                                         << "20";
    QTest::newRow("running total shown") << "2+3*"
                                         << "5";
    QTest::newRow("subtraction below zero") << "3-5.25="
                                            << "-2.25";
    QTest::newRow("multiplication of decimals") << "1.1*1.1="
                                                << "1.21";
    QTest::newRow("operator changed") << "8+-3="
                                      << "5";
    QTest::newRow("percent off") << "200-15%="
                                 << "170";
    QTest::newRow("percent on") << "200+5%="
                                << "210";
    QTest::newRow("percent of") << "80*5%="
                                << "4";
    QTest::newRow("percent alone") << "7%"
                                   << "0.07";
    QTest::newRow("one decimal point") << "1..5+1="
                                       << "2.5";
    QTest::newRow("leading point") << ".5*4="
                                   << "2";
    QTest::newRow("division by zero") << "5/0=" << Calculator::divisionByZeroText();
    QTest::newRow("after an error, a new number") << "5/0=7+1="
                                                  << "8";
    QTest::newRow("too large") << "999999999999999*10=" << Calculator::tooLargeText();
    QTest::newRow("digits beyond the display are not taken") << "1234567890123456"
                                                             << "123456789012345";
    QTest::newRow("C clears everything") << "5+3C2="
                                         << "2";
    QTest::newRow("memory plus and minus") << "10M+4M+3M-C MR"
                                           << "11";
    QTest::newRow("memory cleared") << "10M+MCMR"
                                    << "0";
    QTest::newRow("memory recall in a sum") << "2.5M+C4+MR="
                                            << "6.5";
}

void TestTools::arithmetic() {
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    Calculator calc;
    // Blanks are removed before pressing, so those in the key strings only help reading.
    calc.pressAll(keys.remove(QLatin1Char(' ')));
    QCOMPARE(calc.display(), shown);
}

// parse rejects a second point, an empty string, a comma and more than twelve decimals. Each
// operation returns an empty result on overflow or division by zero. 0.000000000001/2 rounds up to
// 0.000000000001. 999999999999999/0.5 is empty because the quotient has sixteen digits.
void TestTools::numbers() {
    auto n = [](const char* text) { return *CalcNumber::parse(QString::fromLatin1(text)); };
    QVERIFY(!CalcNumber::parse("1.2.3"));
    QVERIFY(!CalcNumber::parse(""));
    QVERIFY(!CalcNumber::parse("1,5"));
    QVERIFY(!CalcNumber::parse("0.0000000000001")); // thirteen places
    QCOMPARE(n("-0.5").toText(), QString("-0.5"));
    QCOMPARE(n("2.").toText(), QString("2"));
    QCOMPARE(n("0.1").plus(n("0.2"))->toText(), QString("0.3"));
    QCOMPARE(n("-1").dividedBy(n("3"))->toText(), QString("-0.333333333333"));
    QCOMPARE(n("0.000000000001").dividedBy(n("2"))->toText(), QString("0.000000000001"));
    QVERIFY(!n("999999999999999").dividedBy(n("0.5")));
    QCOMPARE(n("123456789012345").dividedBy(n("123456789012345"))->toText(), QString("1"));
    QCOMPARE(n("99999999999999").times(n("9"))->toText(), QString("899999999999991"));
    QVERIFY(!n("999999999999999").times(n("999999999999999")));
    QVERIFY(!n("1").dividedBy(n("0")));
}

// installed names the fake programs put on PATH. With both candidates present, galculator is the
// one started. xcalc does not count as a calculator, and gedit is chosen over mousepad.
void TestTools::desktopProgramsFirst_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("started"); // empty: the program's own window opens
    QTest::newRow("calculator of the desktop")
        << "mniCalc" << QStringList{"galculator", "mate-calc"} << "galculator";
    QTest::newRow("no calculator, xcalc is not one") << "mniCalc" << QStringList{"xcalc", "gedit"} << "";
    QTest::newRow("editor of the desktop") << "mniNotepad" << QStringList{"mousepad", "gedit"} << "gedit";
    QTest::newRow("no editor") << "mniNotepad" << QStringList{"galculator"} << "";
}

// The fake PATH lives only inside the block, so PATH is restored before the window checks. The
// fixture records one command: the program's full path, with no arguments.
void TestTools::desktopProgramsFirst() {
    QFETCH(QString, entry);
    QFETCH(QStringList, installed);
    QFETCH(QString, started);
    test::Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    {
        FakePath path(installed);
        main->findChild<QAction*>(entry)->trigger();
        if (!started.isEmpty())
            QCOMPARE(f.started(), QList<QStringList>{{path.path(started)}});
    }
    const QString window = entry == "mniCalc" ? "Frm_Calculator" : "Frm_Notepad";
    if (started.isEmpty()) {
        QVERIFY(f.started().isEmpty());
        QVERIFY(child<QWidget>(main.get(), window)->isVisible());
    } else {
        // When a desktop program was started, no built-in window is created at all.
        QVERIFY(!main->findChild<QWidget*>(window));
    }
    QVERIFY(f.messages().shown().isEmpty());
}

// An empty PATH forces the built-in window. Then 0.1+0.2 gives 0.3, stored with M+. 12*3,
// Backspace, 4= gives 48, and 48 / MR gives 160.
void TestTools::calculatorWindowByKeys() {
    test::Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    main->show();
    {
        FakePath nothing({});
        main->findChild<QAction*>("mniCalc")->trigger();
    }
    auto* calc = child<TFrm_Calculator>(main.get(), "Frm_Calculator");
    QVERIFY(QTest::qWaitForWindowActive(calc));
    QCOMPARE(calc->windowTitle(), QString("计算器"));
    QCOMPARE(calc->display(), QString("0"));
    QTest::keyClicks(calc, "0.1+0.2");
    QTest::keyClick(calc, Qt::Key_Return);
    QCOMPARE(calc->display(), QString("0.3"));
    // Memory by its buttons, the rest by keys.
    child<QPushButton>(calc, "BtnMPlus")->click();
    QCOMPARE(child<QLabel>(calc, "LbMemory")->text(), QString("M"));
    QTest::keyClicks(calc, "12*3");
    QTest::keyClick(calc, Qt::Key_Backspace);
    QTest::keyClicks(calc, "4=");
    QCOMPARE(calc->display(), QString("48"));
    child<QPushButton>(calc, "BtnDiv")->click();
    child<QPushButton>(calc, "BtnMR")->click();
    QTest::keyClick(calc, Qt::Key_Enter);
    QCOMPARE(calc->display(), QString("160"));
    // Esc clears, then leaves.
    QTest::keyClick(calc, Qt::Key_Escape);
    QCOMPARE(calc->display(), QString("0"));
    QVERIFY(calc->isVisible());
    QTest::keyClick(calc, Qt::Key_Escape);
    QVERIFY(!calc->isVisible());
    QVERIFY(f.messages().shown().isEmpty());
}

// Typing marks the title with a leading asterisk. Closing asks first, and No keeps the window.
// Saving goes through a QFileDialog answered by the queued modal step. Afterwards the title shows
// the file name and closing asks nothing, so exactly one message was shown.
void TestTools::notepadWindowSavesText() {
    test::Fixture f;
    auto main = f.loginAs("系统管理员", "888");
    {
        FakePath nothing({});
        main->findChild<QAction*>("mniNotepad")->trigger();
    }
    auto* pad = child<TFrm_Notepad>(main.get(), "Frm_Notepad");
    test::typeText(child<QPlainTextEdit>(pad, "Memo"), "今天进货：可乐 24 瓶");
    QVERIFY(pad->windowTitle().startsWith("*"));
    // Closing unsaved text asks; No keeps the window.
    f.messages().answer(ui::Answer::No);
    QVERIFY(!pad->close());
    QCOMPARE(f.messages().texts(), QStringList{"内容尚未保存，确定要关闭吗？"});
    QTemporaryDir dir;
    const QString file = dir.filePath("进货.txt");
    f.modals().then([&](QDialog& dlg) {
        auto& files = dynamic_cast<QFileDialog&>(dlg);
        QCOMPARE(files.acceptMode(), QFileDialog::AcceptSave);
        files.setDirectory(dir.path());
        files.selectFile(file);
        dlg.accept(); // QFileDialog::accept, which takes the selected file
    });
    child<QPushButton>(pad, "BtnSave")->click();
    QVERIFY(f.modals().finished());
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), QString("今天进货：可乐 24 瓶"));
    QCOMPARE(pad->windowTitle(), QString("进货.txt - 记事本"));
    QVERIFY(pad->close());
    QCOMPARE(f.messages().shown().size(), 1);
}

QTEST_MAIN(TestTools)
#include "tst_tools.moc"
