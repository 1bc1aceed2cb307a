#include "consumption/Receipts.h"
#include "consumption/TFrm_ReportDesigner.h"
#include "core/Settings.h"
#include "support/Fixture.h"
#include "support/Receipts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace consumption;
using test::Fixture;

namespace {

const QList<ReceiptKind> kKinds{ReceiptKind::ByAmount, ReceiptKind::Cart, ReceiptKind::Uses,
                                ReceiptKind::Recharge, ReceiptKind::Void, ReceiptKind::Statement,
                                ReceiptKind::Shift};

QString readTemplate(ReceiptKind kind) {
    QFile file(templatePath(kind));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void writeTemplate(ReceiptKind kind, const QString& source) {
    QFile file(templatePath(kind));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(source.toUtf8());
}

// The receipt a template gives with the designer's samples, as a reader sees it.
QString receiptText(const QString& source, ReceiptKind kind) {
    QTextDocument doc;
    doc.setDefaultFont(receiptFont());
    doc.setHtml(fillTemplate(source, sampleVariables(kind), sampleLines(kind)));
    return doc.toPlainText();
}

// The character format a rendered receipt shows a text in (its first occurrence after another).
QTextCharFormat formatOf(const QString& source, ReceiptKind kind, const QString& text,
                         const QString& after = QString()) {
    QTextDocument doc;
    doc.setDefaultFont(receiptFont());
    doc.setHtml(fillTemplate(source, sampleVariables(kind), sampleLines(kind)));
    QTextCursor found = doc.find(text, after.isEmpty() ? QTextCursor(&doc) : doc.find(after));
    if (found.isNull())
        return QTextCharFormat();
    QTextCursor inside(&doc);
    inside.setPosition(found.selectionStart() + 1);
    return inside.charFormat();
}

QTextEdit* design(QDialog& d) {
    return test::child<QTextEdit>(&d, "EdtDesign");
}
void press(QDialog& d, const char* name) {
    test::child<QAbstractButton>(&d, name)->click();
}
// Picks an item of the palette by the name shown and inserts it, as the operator does with Enter.
void insertField(QDialog& d, const QString& title) {
    auto* list = test::child<QListWidget>(&d, "LstFields");
    const QList<QListWidgetItem*> items = list->findItems(title, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    list->setCurrentItem(items.first());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
}
// Puts the design view's cursor after the given text (its first occurrence).
void cursorAfter(QDialog& d, const QString& text) {
    QTextEdit* edit = design(d);
    QTextCursor found = edit->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    found.clearSelection();
    edit->setTextCursor(found);
    edit->setFocus();
}
// Selects the given text in the design view (its first occurrence after another).
void select(QDialog& d, const QString& text, const QString& after = QString()) {
    QTextEdit* edit = design(d);
    const QTextCursor found = edit->document()->find(text, after.isEmpty() ? QTextCursor(edit->document())
                                                                           : edit->document()->find(after));
    QVERIFY2(!found.isNull(), qPrintable(text));
    edit->setTextCursor(found);
}

// The designer of a template, driven by step, opened as the settings dialog opens it.
void openDesigner(Fixture& f, ReceiptKind kind, std::function<void(QDialog&)> step) {
    f.modals().then(std::move(step));
    designTemplate(f.db(), kind, nullptr);
    QVERIFY(f.modals().finished());
}

double pdfPageWidthMm(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toDouble() * 25.4 / 72 : -1;
}

QString onlyReceiptPath() {
    const QStringList pdfs = test::receiptPdfs();
    return pdfs.size() == 1 ? QDir(core::Settings::receiptPdfFolder()).filePath(pdfs.first()) : QString();
}

} // namespace

class TestDesigner : public QObject {
    Q_OBJECT
private slots:
    void paletteNamesEveryVariableOfTheReceipt();
    void unchangedSaveKeepsTheFile_data();
    void unchangedSaveKeepsTheFile();
    void designedTemplatePrintsTheSameReceipt_data();
    void designedTemplatePrintsTheSameReceipt();
    void insertsVariableAndBold_data();
    void insertsVariableAndBold();
    void separatorLine();
    void cartLineRowStillRepeats();
    void restoresTheDeliveredTemplate_data();
    void restoresTheDeliveredTemplate();
    void leavingWithChangesAsks_data();
    void leavingWithChangesAsks();
    void leavingUnchangedAsksNothing();
    void paperWidthIsWrittenOnce_data();
    void paperWidthIsWrittenOnce();
    void paperWidthReachesPreviewAndPrint_data();
    void paperWidthReachesPreviewAndPrint();
    void logoIsPrinted();
};

// Every variable each receipt is given has its Chinese name in the palette, and the delivered
// templates use exactly those variables.
void TestDesigner::paletteNamesEveryVariableOfTheReceipt() {
    Fixture f;
    test::deliverReceipts(f);
    static const QRegularExpression word(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    for (ReceiptKind kind : kKinds) {
        QSet<QString> used;
        for (auto it = word.globalMatch(defaultTemplate(kind)); it.hasNext();)
            used.insert(it.next().captured(1));
        QSet<QString> variables, titles;
        for (const TemplateField& field : templateFields(kind)) {
            variables.insert(field.name);
            titles.insert(field.title);
            QVERIFY(!field.title.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
        }
        QCOMPARE(titles.size(), variables.size());
        QSet<QString> lines;
        for (const TemplateField& field : templateLineFields(kind))
            lines.insert(field.name);
        QCOMPARE(used - lines, variables);
        QVERIFY((used & lines) == (used - variables));
        openDesigner(f, kind, [&](QDialog& d) {
            auto* list = test::child<QListWidget>(&d, "LstFields");
            for (const QString& title : titles)
                QCOMPARE(list->findItems(title, Qt::MatchExactly).size(), 1);
            // The heading over the repeated row says what a row is.
            if (!lines.isEmpty())
                QCOMPARE(list->findItems(kind == ReceiptKind::Statement
                                             ? QString("交易明细（每笔操作一行）：")
                                             : QString("商品明细（每种商品一行）："),
                                         Qt::MatchExactly)
                             .size(),
                         1);
            // The design view names the variables as the palette does.
            for (const TemplateField& field : templateFields(kind))
                QVERIFY2(design(d)->toPlainText().contains("[" + field.title + "]"), qPrintable(field.title));
            press(d, "BtnClose");
        });
    }
    QVERIFY(f.messages().texts().isEmpty());
}

void TestDesigner::unchangedSaveKeepsTheFile_data() {
    QTest::addColumn<int>("kind");
    for (ReceiptKind kind : kKinds)
        QTest::newRow(qPrintable(templateFileName(kind))) << int(kind);
}

// An old template opened and saved untouched is written back byte for byte.
void TestDesigner::unchangedSaveKeepsTheFile() {
    QFETCH(int, kind);
    Fixture f;
    test::deliverReceipts(f);
    const QString before = readTemplate(ReceiptKind(kind));
    openDesigner(f, ReceiptKind(kind), [](QDialog& d) { press(d, "BtnSave"); });
    QCOMPARE(f.messages().texts(),
             QStringList{"打印模板" + templateFileName(ReceiptKind(kind)) + "保存成功 ！"});
    QCOMPARE(readTemplate(ReceiptKind(kind)), before);
}

void TestDesigner::designedTemplatePrintsTheSameReceipt_data() {
    unchangedSaveKeepsTheFile_data();
}

// The design view writes the template anew (as the rich-text editor's HTML): every delivered
// receipt still prints the same text, header bold and centred, through the counter's print path.
void TestDesigner::designedTemplatePrintsTheSameReceipt() {
    QFETCH(int, kind);
    const ReceiptKind k = ReceiptKind(kind);
    Fixture f;
    test::deliverReceipts(f);
    core::Query(f.db(), "update Sys_Info set 用户名称='好又多超市'").exec();
    const QString before = readTemplate(k);
    openDesigner(f, k, [](QDialog& d) {
        // An edit undone is still an edit of the design view: it writes the template.
        QTest::keyClicks(design(d), "x");
        QTest::keyClick(design(d), Qt::Key_Backspace);
        press(d, "BtnSave");
    });
    const QString after = readTemplate(k);
    QVERIFY(after != before);
    QVERIFY(after.contains("qrichtext"));
    QCOMPARE(receiptText(after, k), receiptText(before, k));
    QVERIFY(formatOf(after, k, "好又多超市").fontWeight() >= QFont::Bold);
    QCOMPARE(formatOf(after, k, "好又多超市").fontPointSize(), 11.0);

    // What the counter prints from either template reads the same.
    f.messages().clear();
    printReceipt(f.db(), k, sampleVariables(k), sampleLines(k));
    const QString printedAfter = test::onlyReceiptText();
    QFile::remove(onlyReceiptPath());
    writeTemplate(k, before);
    printReceipt(f.db(), k, sampleVariables(k), sampleLines(k));
    QCOMPARE(printedAfter, test::onlyReceiptText());
    QVERIFY(!printedAfter.contains('['));
}

void TestDesigner::insertsVariableAndBold_data() {
    QTest::addColumn<QString>("bolded"); // what is made bold after inserting
    QTest::addColumn<QString>("boldPrinted");
    QTest::newRow("the label") << "持卡人："
                               << "持卡人：";
    QTest::newRow("label and variable") << "持卡人：[会员姓名]"
                                        << "持卡人：张三";
    // Half a variable made bold: the whole variable takes one format, so it is still filled in.
    QTest::newRow("half the variable") << "会员姓"
                                       << "张三";
}

// The operator types a label, inserts 会员姓名 from the palette at the cursor, makes a part bold
// and saves: the counter's receipt shows the member's name there, bold.
void TestDesigner::insertsVariableAndBold() {
    QFETCH(QString, bolded);
    QFETCH(QString, boldPrinted);
    Fixture f;
    test::deliverReceipts(f);
    openDesigner(f, ReceiptKind::ByAmount, [&](QDialog& d) {
        cursorAfter(d, "谢谢惠顾，欢迎再次光临！");
        QTest::keyClick(design(d), Qt::Key_Return);
        test::typeText(design(d), "持卡人：");
        insertField(d, "会员姓名");
        QCOMPARE(d.focusWidget(), design(d));
        test::typeText(design(d), "先生");
        QVERIFY(design(d)->toPlainText().contains("持卡人：[会员姓名]先生"));
        // The preview shows the sample at once.
        QVERIFY(test::child<QTextBrowser>(&d, "Preview")->toPlainText().contains("持卡人：张三先生"));
        select(d, bolded, "欢迎再次光临");
        press(d, "BtnBold");
        QVERIFY(test::child<QToolButton>(&d, "BtnBold")->isChecked());
        press(d, "BtnSave");
    });
    const QString saved = readTemplate(ReceiptKind::ByAmount);
    QVERIFY(saved.contains("[name]"));
    QVERIFY(!saved.contains("[会员姓名]"));
    QCOMPARE(formatOf(saved, ReceiptKind::ByAmount, boldPrinted, "欢迎再次光临").fontWeight(),
             int(QFont::Bold));
    QVERIFY(formatOf(saved, ReceiptKind::ByAmount, "先生").fontWeight() < QFont::Bold);
    f.messages().clear();
    printReceipt(f.db(), ReceiptKind::ByAmount, {{"name", "李四"}});
    const QString printed = test::onlyReceiptText();
    QVERIFY2(printed.contains("持卡人:李四先生"),
             qPrintable(printed)); // the reader folds the full-width colon
}

// A separator line and a larger size, and a variable typed into the template source: both
// views write the same file.
void TestDesigner::separatorLine() {
    Fixture f;
    test::deliverReceipts(f);
    const int rules = defaultTemplate(ReceiptKind::Uses).count("<hr");
    openDesigner(f, ReceiptKind::Uses, [&](QDialog& d) {
        cursorAfter(d, "次数消费小票");
        press(d, "BtnLine");
        test::typeText(design(d), "会员日");
        select(d, "会员日");
        auto* size = test::child<QComboBox>(&d, "CbFontSize");
        size->setCurrentIndex(size->findText("14"));
        emit size->activated(size->currentIndex());
        // The source tab shows what the design view will write.
        test::child<QTabWidget>(&d, "Tabs")->setCurrentIndex(1);
        auto* source = test::child<QPlainTextEdit>(&d, "MmoSource");
        QCOMPARE(source->toPlainText().count("<hr"), rules + 1);
        QVERIFY(source->toPlainText().contains("[Sycs]"));
        press(d, "BtnSave");
    });
    const QString saved = readTemplate(ReceiptKind::Uses);
    QCOMPARE(saved.count("<hr"), rules + 1);
    QCOMPARE(formatOf(saved, ReceiptKind::Uses, "会员日").fontPointSize(), 14.0);
    QVERIFY(receiptText(saved, ReceiptKind::Uses).contains("次数消费小票\n\n会员日"));
}

// The cart line's row is marked again after the design view wrote the template, and a line
// column inserted into it is printed for every line.
void TestDesigner::cartLineRowStillRepeats() {
    Fixture f;
    test::deliverReceipts(f);
    openDesigner(f, ReceiptKind::Cart, [&](QDialog& d) {
        cursorAfter(d, "[名称]");
        test::typeText(design(d), "/");
        insertField(d, "  单位");
        press(d, "BtnSave");
    });
    const QString saved = readTemplate(ReceiptKind::Cart);
    QCOMPARE(saved.count("data-repeat"), 1);
    const QString text = receiptText(saved, ReceiptKind::Cart);
    QVERIFY2(text.contains("可口可乐/瓶") && text.contains("康师傅红烧牛肉面/桶"), qPrintable(text));
}

void TestDesigner::restoresTheDeliveredTemplate_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// 恢复默认 asks, then puts the delivered template in place of the shop's; saved, the file is the
// delivered one again.
void TestDesigner::restoresTheDeliveredTemplate() {
    QFETCH(bool, yes);
    Fixture f;
    test::deliverReceipts(f);
    const QString own = withPaperWidth(
        defaultTemplate(ReceiptKind::Recharge).replace("谢谢惠顾，欢迎再次光临！", "本店会员日：每月8日"),
        kWidePaperMm);
    writeTemplate(ReceiptKind::Recharge, own);
    f.messages().answer(yes ? ui::Answer::Yes : ui::Answer::No);
    openDesigner(f, ReceiptKind::Recharge, [&](QDialog& d) {
        press(d, "BtnDefault");
        QCOMPARE(design(d)->toPlainText().contains("谢谢惠顾"), yes);
        QCOMPARE(test::child<QComboBox>(&d, "CbPaper")->currentData().toInt(),
                 yes ? kNarrowPaperMm : kWidePaperMm);
        QCOMPARE(test::child<QTextBrowser>(&d, "Preview")->toPlainText().contains("本店会员日"), !yes);
        if (yes)
            press(d, "BtnSave");
        else
            press(d, "BtnClose");
    });
    QCOMPARE(f.messages().shown().first().caption, QString("询问"));
    QVERIFY(f.messages().shown().first().text.startsWith("恢复为软件自带的打印模板ChargeReport.rmf吗？"));
    QCOMPARE(readTemplate(ReceiptKind::Recharge), yes ? defaultTemplate(ReceiptKind::Recharge) : own);
    QCOMPARE(f.messages().unexpected(), 0);
}

void TestDesigner::leavingWithChangesAsks_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("open");  // the designer still open after the answer
    QTest::addColumn<bool>("saved"); // the change in the file
    for (const char* how : {"关闭", "Esc", "window"})
        QTest::newRow(qPrintable(QString(how) + ", cancel"))
            << how << int(ui::Answer::Cancel) << true << false;
    QTest::newRow("关闭, do not save") << "关闭" << int(ui::Answer::No) << false << false;
    QTest::newRow("Esc, save") << "Esc" << int(ui::Answer::Yes) << false << true;
}

void TestDesigner::leavingWithChangesAsks() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, open);
    QFETCH(bool, saved);
    Fixture f;
    test::deliverReceipts(f);
    const QString before = readTemplate(ReceiptKind::ByAmount);
    f.messages().answer(ui::Answer(answer));
    openDesigner(f, ReceiptKind::ByAmount, [&](QDialog& d) {
        cursorAfter(d, "消费小票");
        test::typeText(design(d), "（会员）");
        if (how == "关闭")
            press(d, "BtnClose");
        else if (how == "Esc")
            QTest::keyClick(design(d), Qt::Key_Escape);
        else
            d.close();
        QCOMPARE(d.isVisible(), open);
        const ui::MessageBox& box = f.messages().shown().first();
        QCOMPARE(box.text, QString("打印模板DealReport1.rmf已修改，是否保存？"));
        QCOMPARE(box.buttons, ui::Buttons::SaveDiscardCancel);
        if (open) {
            // Still editing: the change is there, and leaving again asks again.
            QVERIFY(design(d)->toPlainText().contains("消费小票（会员）"));
            f.messages().answer(ui::Answer::No);
            press(d, "BtnClose");
            QVERIFY(!d.isVisible());
        }
    });
    QCOMPARE(readTemplate(ReceiptKind::ByAmount).contains("（会员）"), saved);
    if (!saved)
        QCOMPARE(readTemplate(ReceiptKind::ByAmount), before);
    QCOMPARE(f.messages().unexpected(), 0);
}

void TestDesigner::leavingUnchangedAsksNothing() {
    Fixture f;
    test::deliverReceipts(f);
    openDesigner(f, ReceiptKind::Cart, [](QDialog& d) {
        QTest::keyClick(design(d), Qt::Key_Down); // moving about is no change
        QTest::keyClick(design(d), Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    });
    QVERIFY(f.messages().shown().isEmpty());
}

void TestDesigner::paperWidthIsWrittenOnce_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("written");
    const QString wide = "<meta name=\"receipt-paper\" content=\"80mm\">\n";
    QTest::newRow("head, to 80") << "<html><head>\n<title>t</title></head><p>[Kid]</p>" << 80
                                 << "<html><head>\n" + wide + "<title>t</title></head><p>[Kid]</p>";
    QTest::newRow("no head, to 80") << "<p>[Kid]</p>" << 80 << wide + "<p>[Kid]</p>";
    QTest::newRow("80 again") << "<head>" + wide + "</head>x" << 80 << "<head>" + wide + "</head>x";
    QTest::newRow("80 back to 58") << "<head>" + wide + "</head>x" << 58 << "<head></head>x";
    QTest::newRow("58 stays unwritten") << "<head></head>x" << 58 << "<head></head>x";
}

// The paper is said once in a template, and a template that does not say is for 58 mm.
void TestDesigner::paperWidthIsWrittenOnce() {
    QFETCH(QString, source);
    QFETCH(int, paper);
    QFETCH(QString, written);
    QCOMPARE(withPaperWidth(source, paper), written);
    QCOMPARE(templatePaperWidth(written), paper);
    QCOMPARE(templatePaperWidth(source), source.contains("80mm") ? kWidePaperMm : kNarrowPaperMm);
}

void TestDesigner::paperWidthReachesPreviewAndPrint_data() {
    QTest::addColumn<int>("paper");
    QTest::newRow("58 mm") << kNarrowPaperMm;
    QTest::newRow("80 mm") << kWidePaperMm;
}

// The paper chosen in the designer is written in the template: the preview is as wide as it, the
// receipt is printed on it, and the designer opens the template with it chosen.
void TestDesigner::paperWidthReachesPreviewAndPrint() {
    QFETCH(int, paper);
    Fixture f;
    test::deliverReceipts(f);
    // A template of before the choice existed prints on the narrow roll.
    printReceipt(f.db(), ReceiptKind::ByAmount, {{"Kid", "0012"}});
    QVERIFY(qAbs(pdfPageWidthMm(onlyReceiptPath()) - kNarrowPaperMm) < 0.2);
    QFile::remove(onlyReceiptPath());

    openDesigner(f, ReceiptKind::ByAmount, [&](QDialog& d) {
        auto* preview = test::child<QTextBrowser>(&d, "Preview");
        auto* combo = test::child<QComboBox>(&d, "CbPaper");
        QCOMPARE(combo->currentData().toInt(), kNarrowPaperMm);
        const int narrow = preview->lineWrapColumnOrWidth();
        QVERIFY(qAbs(narrow - (kNarrowPaperMm - 4) * d.logicalDpiX() / 25.4) < 1);
        combo->setCurrentIndex(combo->findData(paper));
        QCOMPARE(preview->lineWrapColumnOrWidth(), qRound((paper - 4) * d.logicalDpiX() / 25.4));
        QCOMPARE(design(d)->lineWrapColumnOrWidth(), preview->lineWrapColumnOrWidth());
        QVERIFY(preview->width() > preview->lineWrapColumnOrWidth());
        press(d, "BtnSave");
    });
    QCOMPARE(templatePaperWidth(readTemplate(ReceiptKind::ByAmount)), paper);
    f.messages().clear();
    printReceipt(f.db(), ReceiptKind::ByAmount, {{"Kid", "0012"}});
    QVERIFY2(qAbs(pdfPageWidthMm(onlyReceiptPath()) - paper) < 0.2,
             qPrintable(QString::number(pdfPageWidthMm(onlyReceiptPath()))));
    QVERIFY(test::onlyReceiptText().contains("会员卡号0012"));
    openDesigner(f, ReceiptKind::ByAmount, [&](QDialog& d) {
        QCOMPARE(test::child<QComboBox>(&d, "CbPaper")->currentData().toInt(), paper);
        press(d, "BtnClose");
    });
}

// The shop's logo, chosen from a file, is kept in the template and printed.
void TestDesigner::logoIsPrinted() {
    Fixture f;
    test::deliverReceipts(f);
    QImage logo(800, 200, QImage::Format_RGB32);
    logo.fill(Qt::black);
    const QString logoPath = QDir(f.appDir()).filePath("店标.png");
    QVERIFY(logo.save(logoPath));
    openDesigner(f, ReceiptKind::ByAmount, [&](QDialog& d) {
        cursorAfter(d, "[小票标头]");
        f.modals().then([&](QDialog& picker) {
            static_cast<QFileDialog&>(picker).selectFile(logoPath);
            picker.accept();
        });
        press(d, "BtnLogo");
        // Its own centred paragraph before the header's.
        const QTextBlock first = design(d)->document()->firstBlock();
        QCOMPARE(first.text(), QString(QChar::ObjectReplacementCharacter));
        QCOMPARE(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(first.next().text(), QString("[小票标头]"));
        press(d, "BtnSave");
    });
    const QString saved = readTemplate(ReceiptKind::ByAmount);
    QVERIFY(saved.contains("<img src=\"data:image/png;base64,"));
    f.messages().clear();
    printReceipt(f.db(), ReceiptKind::ByAmount, sampleVariables(ReceiptKind::ByAmount));
    QProcess p;
    p.start("pdfimages", {"-list", onlyReceiptPath()});
    p.waitForFinished();
    const QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 3); // two heading lines and the one picture
    QVERIFY2(rows.last().contains(" 400 ") && rows.last().contains(" 100 "), qPrintable(rows.last()));
}

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
