/*
 * Tests the receipt layer. fillTemplate fills bracketed variables and copies a marked table row
 * once per cart line. receiptHeader chooses the header text from Sys_Info. printReceipt renders
 * each receipt kind to a PDF when no printer is in use. Each printing test builds a Fixture and
 * puts the template files in place with test::deliverReceipts. It then checks the messages the
 * fixture recorded and the text that pdfText reads back. The PDF path is always
 * core::Settings::receiptPdfFolder joined with a name from test::receiptPdfs.
 */
#include "consumption/ReceiptStore.h"
#include "consumption/Receipts.h"
#include "core/Settings.h"
#include "support/Fixture.h"
#include "support/Receipts.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace consumption;
using test::Fixture;

using test::pdfText;

// Each private slot is one test case, and each _data slot feeds rows through QFETCH to the slot
// with the same name minus the suffix.
class TestReceipts : public QObject {
    Q_OBJECT
private slots:
    void fillsVariablesAndCartLines();
    void headerFallsBackToShopName_data();
    void headerFallsBackToShopName();
    void printsEachKindToPdf_data();
    void printsEachKindToPdf();
    void missingTemplateIsReported();
    void laterReceiptsNoteTheFileInTheStatusBar();
};

// Known names are replaced with HTML-escaped values, so "A&B <店>" becomes "A&amp;B &lt;店&gt;". An
// empty value leaves nothing, and an unknown name stays in brackets. The data-repeat row is copied
// once per cart line, in cart order, while the header row is left as it is.
void TestReceipts::fillsVariablesAndCartLines() {
    const QString source = "<p>[dw]|[Kid]|[unknown]|[name]</p><table><tr><th>h</th></tr>"
                           "<tr data-repeat><td>[名称]x[数量]</td></tr></table>";
    // The third argument is the cart: one map of column name to value for each line, here two
    // lines.
    const QString html = fillTemplate(source, {{"dw", "A&B <店>"}, {"Kid", "0012"}, {"name", ""}},
                                      {{{"名称", "可乐"}, {"数量", "2"}}, {{"名称", "雪碧"}, {"数量", "1"}}});
    QCOMPARE(html,
             QString("<p>A&amp;B &lt;店&gt;|0012|[unknown]|</p><table><tr><th>h</th></tr>"
                     "<tr data-repeat><td>可乐x2</td></tr><tr data-repeat><td>雪碧x1</td></tr></table>"));
    // No lines: the row goes.
    QCOMPARE(fillTemplate(source, {}),
             QString("<p>[dw]|[Kid]|[unknown]|[name]</p><table><tr><th>h</th></tr></table>"));
}

// A header of only spaces counts as blank, just like an empty one, so both rows expect the shop
// name from 用户名称.
void TestReceipts::headerFallsBackToShopName_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("shown");
    QTest::newRow("header set") << "欢迎光临 小店"
                                << "欢迎光临 小店";
    QTest::newRow("blank header") << "   "
                                  << "好又多超市";
    QTest::newRow("empty header") << ""
                                  << "好又多超市";
}

void TestReceipts::headerFallsBackToShopName() {
    QFETCH(QString, header);
    QFETCH(QString, shown);
    Fixture f;
    // Both columns are set in one statement so the fallback name is known whatever the fixture
    // started with.
    core::Query(f.db(), "update Sys_Info set 小票标头=:h, 用户名称='好又多超市'").bind(":h", header).exec();
    QCOMPARE(receiptHeader(f.db()), shown);
}

// variables holds name/value pairs flattened into one list. read lists fragments that must appear
// in the PDF text. These fragments carry no spaces where the values had them, so "2024-03-05
// 14:07:09" is looked for as "2024-03-0514:07:09".
void TestReceipts::printsEachKindToPdf_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("variables"); // name, value, name, value ...
    QTest::addColumn<QStringList>("read");
    QTest::newRow("by amount") << int(ReceiptKind::ByAmount)
                               << QStringList{"Kid",  "0012",       "KidJe", "20",
                                              "Knye", "80",         "name",  "张三",
                                              "YsJe", "33.3",       "Ssje",  "29.304",
                                              "Yhje", "3.996",      "ssxj",  "9.304",
                                              "zl",   "0",          "jf",    "29",
                                              "op",   "系统管理员", "date",  "2024-03-05 14:07:09",
                                              "bz",   "生日快乐"}
                               << QStringList{"好又多超市", "消费小票",          "0012", "张三", "29.304",
                                              "生日快乐",   "2024-03-0514:07:09"};
    // Every field carries the same placeholder text. The fragments expect each label to be
    // followed directly by that text.
    QTest::newRow("no card") << int(ReceiptKind::ByAmount)
                             << QStringList{"Kid",  "无卡会员消费", "KidJe", "无卡会员消费",
                                            "Knye", "无卡会员消费", "name",  ""}
                             << QStringList{"会员卡号无卡会员消费", "卡内余额无卡会员消费"};
    QTest::newRow("uses") << int(ReceiptKind::Uses)
                          << QStringList{"Kid", "0012", "name", "张三", "Cs", "3", "Sycs", "7"}
                          << QStringList{"次数消费小票", "本次消费次数3", "剩余次数7"};
    QTest::newRow("recharge") << int(ReceiptKind::Recharge)
                              << QStringList{"Kid", "0012",  "name", "张三", "je",
                                             "-50", "times", "10",   "Jf",   "5"}
                              << QStringList{"会员充值小票", "充值金额-50", "增加次数10", "增加积分5"};
    // Signed amounts such as "+50.5" and "-50" are expected with their sign as given.
    QTest::newRow("void") << int(ReceiptKind::Void)
                          << QStringList{"lx",  "交易 商品结算", "jyid", "2026121409300012345",
                                         "Kid", "0012",          "ye",   "+50.5",
                                         "jf",  "-50",           "xj",   "0",
                                         "yy",  "输错"}
                          << QStringList{"撤销交易小票",  "交易商品结算", "2026121409300012345",
                                         "退回余额+50.5", "积分变动-50",  "撤销原因",
                                         "输错"};
    QTest::newRow("statement") << int(ReceiptKind::Statement)
                               << QStringList{"Kid", "0012",     "name", "张三",
                                              "fw",  "全部日期", "qm",   "余额 150.50，次数 7，积分 20"}
                               << QStringList{"会员对账单", "会员卡号:0012", "日期范围:全部日期",
                                              "期末结余:余额150.50,次数7,积分20"};
    QTest::newRow("shift") << int(ReceiptKind::Shift) << QStringList{"op",   "收银员",
                                                                     "ks",   "2026-12-14 08:00:00",
                                                                     "js",   "2026-12-14 16:00:00",
                                                                     "xjsr", "1260.50",
                                                                     "yyxj", "1890.50",
                                                                     "sdxj", "1888.00",
                                                                     "ce",   "-2.50"}
                           << QStringList{"交班结算单",      "交班操作员:收银员", "现金收入1260.50",
                                          "应有现金1890.50", "实点现金1888.00",   "-2.50"};
}

// Runs one row: pairs the variables, prints once, then checks the notice box and the PDF text.
void TestReceipts::printsEachKindToPdf() {
    QFETCH(int, kind);
    QFETCH(QStringList, variables);
    QFETCH(QStringList, read);
    Fixture f;
    test::deliverReceipts(f);
    core::Query(f.db(), "update Sys_Info set 用户名称='好又多超市'").exec();
    ReceiptVariables values;
    // Steps two at a time. The i + 1 < size test drops a trailing name that has no value.
    for (int i = 0; i + 1 < variables.size(); i += 2)
        values.append({variables.at(i), variables.at(i + 1)});
    printReceipt(f.db(), ReceiptKind(kind), values);
    // One print must leave exactly one PDF, and the single message box must name it with native
    // separators.
    QCOMPARE(test::receiptPdfs().size(), 1);
    const QString path = QDir(core::Settings::receiptPdfFolder()).filePath(test::receiptPdfs().first());
    QCOMPARE(f.messages().texts(),
             QStringList{"没有使用打印机，小票已保存为PDF文件：\r\n" + QDir::toNativeSeparators(path)});
    const QString text = pdfText(path);
    for (const QString& expected : read)
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in " + text));
    if (kind == int(ReceiptKind::ByAmount) && values.size() == 14) // every variable given
        QVERIFY2(!text.contains('['), qPrintable(text));
}

// With the Cart template gone, printReceipt must show one error box named 提示 that names the
// template file, and write no PDF.
void TestReceipts::missingTemplateIsReported() {
    Fixture f;
    test::deliverReceipts(f);
    // templatePath is the file deliverReceipts put in place, so removing it is the only failure in
    // this test.
    QFile::remove(templatePath(ReceiptKind::Cart));
    printReceipt(f.db(), ReceiptKind::Cart, {{"Kid", "0012"}});
    QCOMPARE(f.messages().texts(),
             QStringList{"消费方式2打印模板文件<DealReport2.rmf>不存在，请联系软件作者！"});
    QCOMPARE(f.messages().shown().first().caption, QString("提示"));
    QCOMPARE(f.messages().shown().first().icon, ui::Icon::Error);
    QVERIFY(test::receiptPdfs().isEmpty());
}

// The counter is not stopped by a box at every sale: the first receipt of a run says where it went,
// the later ones say it in the status bar. Each file is the owner's only, as exports and backups.
void TestReceipts::laterReceiptsNoteTheFileInTheStatusBar() {
    Fixture f;
    test::deliverReceipts(f);
    for (int i = 0; i < 3; ++i) {
        // A fresh fixed clock each round gives the three prints times one second apart, 14:07:00
        // to 14:07:02. Each clock lasts only for its own round.
        test::FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, i)));
        printReceipt(f.db(), ReceiptKind::ByAmount, {{"Kid", "0012"}});
    }
    const QStringList files = test::receiptPdfs();
    // Three files means no print overwrote another.
    QCOMPARE(files.size(), 3);
    const auto noticeOf = [](const QString& file) {
        return "没有使用打印机，小票已保存为PDF文件：\r\n" +
               QDir::toNativeSeparators(QDir(core::Settings::receiptPdfFolder()).filePath(file));
    };
    // The first notice goes to a box and the next two go to the status bar. The comparison takes
    // the order of receiptPdfs to be print order.
    QCOMPARE(f.messages().texts(), QStringList{noticeOf(files.at(0))});
    QCOMPARE(f.messages().statuses(), (QStringList{noticeOf(files.at(1)), noticeOf(files.at(2))}));
    for (const QString& file : files) {
        const QFile::Permissions p =
            QFile::permissions(QDir(core::Settings::receiptPdfFolder()).filePath(file));
        QVERIFY(p & QFile::ReadOwner);
        // The owner must be able to read each file, and no group or other read or write bit may be
        // set.
        QVERIFY(!(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    }
}

QTEST_MAIN(TestReceipts)
#include "tst_receipts.moc"
