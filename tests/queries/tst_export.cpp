/*
 * Tests the spreadsheet export: the exporter's setting rules, the workbooks it writes through its
 * progress window, and the export buttons of the members, goods, statistics and record pages. Each
 * workbook is read back by a separate Python process running openpyxl, which prints the sheets and
 * the rows asked for as JSON. Made-up list sources hand rows out page by page and record each page
 * size asked, so tests can check block reads, the move to a second sheet, failures, cancels and
 * exact totals. A progress-window wrapper counts the exporter's begin, progress and end signals.
 * Tests that drive the main window install the members, goods and exporter subsystems before
 * logging in and clear them when they return.
 */
#include "StatsFixture.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Money.h"
#include "core/Permissions.h"
#include "goods/Install.h"
#include "members/Install.h"
#include "queries/Install.h"
#include "queries/RecordRows.h"
#include "queries/TDBGridToExcel.h"
#include "queries/TFrm_Gauge.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"
#include "ui/RecordModel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace test;

namespace {

// The members page, the goods page and the exporter plugged in for one test.
struct Installed {
    // Runs before any loginAs in the same test, so the main window built at login finds the
    // members page, the goods page and the list exporter.
    Installed() {
        members::install();
        goods::install();
        queries::installExporter();
    }
    // Runs when the test returns, after the main window, which each test declares later, has
    // already been destroyed.
    ~Installed() { shell::Subsystems::clear(); }
};

// What a spreadsheet reader finds in a workbook: for each sheet its name, its last row and
// column, each column's width and number format, and the cells of the rows asked for (a
// negative row counts from the sheet's end), each with its value, kind (s text, n number),
// number format, font and borders (left, top, right, bottom). Read by openpyxl, a reader that
// shares no code with the writer. Quick mode reads values only.
const char* kReader = R"PY(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
path, wanted, quick = sys.argv[1], json.loads(sys.argv[2]), sys.argv[3] == "quick"
book = openpyxl.load_workbook(path, read_only=quick)
sheets = []
for ws in book.worksheets:
    sheet = {"name": ws.title, "maxRow": ws.max_row, "maxCol": ws.max_column, "rows": {}}
    if not quick:
        widths, formats = {}, {}
        for dim in ws.column_dimensions.values():
            for c in range(dim.min or 1, (dim.max or dim.min or 1) + 1):
                widths[get_column_letter(c)] = dim.width
                formats[get_column_letter(c)] = dim.number_format
        sheet["widths"], sheet["columnFormats"] = widths, formats
        sheet["merged"] = [str(r) for r in ws.merged_cells.ranges]
        sheet["frozen"] = ws.freeze_panes
        sheet["orientation"] = ws.page_setup.orientation
        sheet["paper"] = int(ws.page_setup.paperSize or 0)
    rows = {}
    for r in wanted:
        rows[r if r > 0 else ws.max_row + 1 + r] = str(r)
    for number, row in enumerate(ws.iter_rows(min_row=1, max_row=ws.max_row), start=1):
        if number not in rows:
            continue
        cells = []
        for cell in row:
            d = {"v": cell.value, "t": cell.data_type}
            if not quick:
                d.update({"fmt": cell.number_format, "font": cell.font.name, "size": cell.font.sz,
                          "bold": bool(cell.font.b),
                          "border": [cell.border.left.style, cell.border.top.style,
                                     cell.border.right.style, cell.border.bottom.style]})
            cells.append(d)
        sheet["rows"][rows[number]] = cells
    sheets.append(sheet)
print(json.dumps(sheets, ensure_ascii=False))
)PY";

// Rows go to the script as JSON text such as "[1,2,-1]". The script answers with one JSON array
// holding one object per sheet, whose rows are keyed by the number as asked, so -1 stays under
// "-1".
QJsonArray readBook(const QString& path, const QList<int>& rows, bool quick = false) {
    QStringList wanted;
    for (int r : rows)
        wanted << QString::number(r);
    // The distribution's interpreter, which has the reader installed.
    const QString python =
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : "python3";
    // Any third argument other than "quick" makes the script also read widths, formats, merges,
    // frozen panes and page setup. Quick mode opens the workbook read-only, which is enough for
    // values and sheet sizes.
    QProcess p;
    p.start(python, {"-c", kReader, path, "[" + wanted.join(',') + "]", quick ? "quick" : "full"});
    // A reader that is missing, fails, or runs for more than a minute stops the whole run with its
    // error output, rather than handing back an empty book.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("reader failed: %s", p.readAllStandardError().constData());
    // Output that is not valid JSON yields an empty array, so a later index finds no sheet.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Looks a row up by the number as asked, negatives included, not by its place in the sheet. A row
// not asked for, or lying past the sheet's end, gives an empty array.
QJsonArray cells(const QJsonArray& book, int sheet, int row) {
    return book.at(sheet)["rows"][QString::number(row)].toArray();
}

// Each cell's value as text. An empty cell, which is null in the JSON, becomes "". Numbers print
// without trailing zeros, so 12.5 reads "12.5" and 100.0 reads "100".
QStringList values(const QJsonArray& book, int sheet, int row) {
    QStringList v;
    for (const QJsonValue c : cells(book, sheet, row))
        v << c["v"].toVariant().toString();
    return v;
}

// Every file of the export folder, hidden ones (an unfinished workbook) included.
QStringList exportFiles(const Fixture& f) {
    // The folder is listed by name, so comparisons don't depend on the order the files were made
    // in. A folder that doesn't exist lists nothing.
    return QDir(QDir(f.appDir()).filePath("exports"))
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Only builds the path; the file need not exist.
QString exportFile(const Fixture& f, const QString& name) {
    return QDir(QDir(f.appDir()).filePath("exports")).filePath(name);
}

// A list made up on the fly: row r (from 1) holds the code "%05d" of r in the first column and
// r in every other one. Records the size of each page asked for.
class MadeUpRows : public core::ListSource {
public:
    // The names are RowKey, 编号 and 数1 up to 数(columns-1). RowKey holds r itself and is left out of
    // fields(), so with columns = 3 the export sees 编号, 数1 and 数2.
    MadeUpRows(int rows, int columns = 2, int failAtPage = -1)
        : rows_(rows)
        , failAtPage_(failAtPage) {
        names_ << "RowKey"
               << "编号";
        for (int c = 1; c < columns; ++c)
            names_ << QStringLiteral("数%1").arg(c);
    }
    // Each call records the size asked, then hands out up to count rows, starting where the last
    // call stopped. Once all rows are spent, it returns pages with no rows. With 2500 rows and
    // pages of 1000, it returns 1000, 1000 and 500.
    core::RecordSet next(int count) override {
        asked << count;
        // The call numbered failAtPage, counting from 1, throws instead of returning, after its
        // size has been recorded. The default of -1 never matches.
        if (asked.size() == failAtPage_)
            throw core::DbError("读取中断", 1);
        QVector<QVector<QVariant>> page;
        for (; next_ <= rows_ && page.size() < count; ++next_) {
            // 编号 is r padded with zeros to five digits, so 7 gives "00007" and stays text with its
            // leading zeros; 65600 needs no padding.
            QVector<QVariant> row{next_, QStringLiteral("%1").arg(next_, 5, 10, QLatin1Char('0'))};
            // The number columns start after RowKey and 编号, and each holds r as a double.
            for (int c = 2; c < names_.size(); ++c)
                row << double(next_);
            page << row;
        }
        return core::RecordSet(names_, page);
    }
    // Reports the full row count at once, before any page is read.
    qlonglong total() override { return rows_; }
    // Accepts any sort and leaves the order as it is.
    bool sortBy(const QString&, bool) override { return true; }
    // Every name but RowKey, which is what the exports ask for.
    QStringList fields() const { return names_.mid(1); }

    // The count passed to each next() call, in order; tests compare it with the exporter's block
    // size.
    QList<int> asked;

private:
    int rows_;
    int failAtPage_;
    // The next row to hand out, counting from 1.
    int next_ = 1;
    QStringList names_;
};

// Amounts as a list hands them over: row r (from 1) holds the code of r, the REAL r / 100 in 金额,
// the exact 0.1001 in 余额 and the count r in 次数. Summed in doubles, the columns drift.
class AmountRows : public core::ListSource {
public:
    explicit AmountRows(int rows)
        : rows_(rows) {}
    // Row r holds 编号 padded as in MadeUpRows, 金额 as the double r / 100 (r = 7 gives 0.07), 余额 as
    // Money::fromUnits(1001) in its variant form, and 次数 as a 64-bit integer.
    core::RecordSet next(int count) override {
        QVector<QVector<QVariant>> page;
        for (; next_ <= rows_ && page.size() < count; ++next_)
            page << QVector<QVariant>{QStringLiteral("%1").arg(next_, 5, 10, QLatin1Char('0')), next_ / 100.0,
                                      core::Money::fromUnits(1001).toVariant(), qlonglong(next_)};
        // There is no RowKey here, so every name is a field.
        return core::RecordSet({"编号", "金额", "余额", "次数"}, page);
    }
    qlonglong total() override { return rows_; }
    bool sortBy(const QString&, bool) override { return true; }

private:
    int rows_;
    int next_ = 1;
};

// Exports made-up rows through a progress window's exporter, as every export does.
struct GaugeExport {
    // The progress window owns the exporter. The reference below is bound after gauge is built,
    // because members are initialised in the order they are declared.
    queries::TFrm_Gauge gauge;
    queries::TDBGridToExcel& exporter = gauge.Grdtxcl1();
    // begins holds the value of each OnWorkBegin, and progress the value of each OnWork; ends
    // counts the OnWorkEnd signals.
    QList<int> begins;
    QList<int> progress;
    int ends = 0;

    GaugeExport() {
        // Connected without a context object, so these lambdas live as long as the exporter, which
        // dies with gauge inside this struct.
        QObject::connect(&exporter, &queries::TDBGridToExcel::OnWorkBegin, [this](int n) { begins << n; });
        QObject::connect(&exporter, &queries::TDBGridToExcel::OnWork, [this](int n) { progress << n; });
        QObject::connect(&exporter, &queries::TDBGridToExcel::OnWorkEnd, [this] { ++ends; });
    }
    // Passes the field list in the second and fourth places, with an empty list between them. The
    // result is the number of rows written: 0 when the export is refused, cancelled or cannot
    // write.
    int run(MadeUpRows& rows) {
        const QStringList fields = rows.fields();
        return exporter.ExportDataSet(rows, fields, QStringList(), fields);
    }
};

// Three members: 0012 with balance 12.5, 1001 with status L and balance 0, and 0099 with balance
// 100. Their balances sum to 112.5, the total the members workbook must show.
void addMembers(core::Database& db) {
    addMember(db,
              {{"会员卡号", "0012"}, {"姓名", "张三"}, {"余额", 12.5}, {"积分", 30}, {"电话", "010-5566"}});
    addMember(db, {{"会员卡号", "1001"}, {"姓名", "李四"}, {"余额", 0}, {"会员状态", "L"}});
    addMember(db, {{"会员卡号", "0099"}, {"姓名", "王五"}, {"余额", 100}});
}

// The members page's grid, found by its object name.
QTableView* memberGrid(const QObject* main) {
    return child<QTableView>(main, "Dg1");
}

// The texts of one column, in the row order of the grid's model as it stands.
QStringList shownColumn(const QTableView* grid, int column) {
    QStringList texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        texts << grid->model()->index(r, column).data().toString();
    return texts;
}

// The start of the message shown after an export finishes; the workbook's path follows it, in
// native separators.
const QString kDone = QStringLiteral("数据已导出到文件：\r\n");

} // namespace

// Each slot makes its own Fixture and, where it drives the main window, its own Installed.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    void settingRules_data();
    void settingRules();
    void memberListLayout();
    void namesNeverReplaceAFile();
    void blocksAndProgress();
    void longListContinuesOnNextSheet();
    void titleAboveTheHead();
    void tooManyColumns_data();
    void tooManyColumns();
    void unwritableFolder();
    void failedReadLeavesNothing();
    void listReadWhole();
    void memberButton_data();
    void memberButton();
    void exportsTheOrderShown();
    void secondExportIsRefused();
    void goodsButton();
    void amountsAreExactNumbers();
    void totalsUnderMoneyColumns();
    void cancelLeavesNoFile_data();
    void cancelLeavesNoFile();
    void namedAfterTheListAndDay();
};

// Each row lists setter steps, separated by ';' and run in order, then the five values read back
// afterwards.
void TestExport::settingRules_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("state"); // DataBeginCol DataBeginRow TitleRow TitleCol MAX_VAR_ONCE
    QTest::newRow("defaults") << ""
                              << "1 1 0 0 1000";
    // A begin column of 0 leaves column 1; any column above 255 is cut to 255.
    QTest::newRow("column 0") << "DataBeginCol=0"
                              << "1 1 0 0 1000";
    QTest::newRow("column 255") << "DataBeginCol=255"
                                << "255 1 0 0 1000";
    QTest::newRow("column 256") << "DataBeginCol=256"
                                << "255 1 0 0 1000";
    QTest::newRow("column 65535") << "DataBeginCol=65535"
                                  << "255 1 0 0 1000";
    QTest::newRow("row 0") << "DataBeginRow=0"
                           << "1 1 0 0 1000";
    QTest::newRow("row 9") << "DataBeginRow=9"
                           << "1 9 0 0 1000";
    // Block sizes outside 100..5000 are ignored and 1000 stays; 100 and 5000 themselves are taken.
    QTest::newRow("block 50") << "MAX_VAR_ONCE=50"
                              << "1 1 0 0 1000";
    QTest::newRow("block 99") << "MAX_VAR_ONCE=99"
                              << "1 1 0 0 1000";
    QTest::newRow("block 100") << "MAX_VAR_ONCE=100"
                               << "1 1 0 0 100";
    QTest::newRow("block 5000") << "MAX_VAR_ONCE=5000"
                                << "1 1 0 0 5000";
    QTest::newRow("block 5001") << "MAX_VAR_ONCE=5001"
                                << "1 1 0 0 1000";
    QTest::newRow("block 6000") << "MAX_VAR_ONCE=6000"
                                << "1 1 0 0 1000";
    // Setting a title puts it at row 1, column 1, and moves the data to row 3, two rows below the
    // title.
    QTest::newRow("title") << "Title=报表"
                           << "1 3 1 1 1000";
    QTest::newRow("title, data below it") << "DataBeginRow=9;Title=报表"
                                          << "1 9 1 1 1000";
    // While there is a title, a data row that is not below the title row is ignored: 0 and 1 keep
    // row 3, while 2 is taken.
    QTest::newRow("title, then row 0") << "Title=报表;DataBeginRow=0"
                                       << "1 3 1 1 1000";
    QTest::newRow("title, then row 1") << "Title=报表;DataBeginRow=1"
                                       << "1 3 1 1 1000";
    QTest::newRow("title, then row 2") << "Title=报表;DataBeginRow=2"
                                       << "1 2 1 1 1000";
    // Moving the title row moves the data two rows below it, 5 giving 7, unless the data were
    // already placed further down.
    QTest::newRow("title row 5") << "Title=报表;TitleRow=5"
                                 << "1 7 5 1 1000";
    QTest::newRow("title row 5, data at 10") << "Title=报表;TitleRow=5;DataBeginRow=10"
                                             << "1 10 5 1 1000";
    QTest::newRow("title row 0") << "Title=报表;TitleRow=0"
                                 << "1 3 1 1 1000";
    // The title row leaves room for the data two rows below: 65535 becomes 65533, with the data at
    // 65535.
    QTest::newRow("title row 65535") << "Title=报表;TitleRow=65535"
                                     << "1 65535 65533 1 1000";
    QTest::newRow("title column 0") << "Title=报表;TitleCol=0"
                                    << "1 3 1 1 1000";
    // Title columns accept 1..255; 0 and 256 leave column 1.
    QTest::newRow("title column 255") << "Title=报表;TitleCol=255"
                                      << "1 3 1 255 1000";
    QTest::newRow("title column 256") << "Title=报表;TitleCol=256"
                                      << "1 3 1 1 1000";
    // Without a title, the title's row and column stay 0 and the data stay at row 1.
    QTest::newRow("no title: title row") << "TitleRow=5"
                                         << "1 1 0 0 1000";
    QTest::newRow("no title: title column") << "TitleCol=5"
                                            << "1 1 0 0 1000";
    // Clearing the title resets its place and returns the data to row 1. Replacing one title with
    // another keeps the old place.
    QTest::newRow("title cleared") << "Title=报表;TitleRow=5;TitleCol=4;Title="
                                   << "1 1 0 0 1000";
    QTest::newRow("another title keeps its place") << "Title=报表;TitleRow=5;TitleCol=4;Title=月报"
                                                   << "1 7 5 4 1000";
}

// Each step is split at its first '='. The value keeps any later '=' and may be empty, so "Title="
// clears the title.
void TestExport::settingRules() {
    QFETCH(QString, steps);
    QFETCH(QString, state);
    queries::TDBGridToExcel x;
    for (const QString& step : steps.split(';', Qt::SkipEmptyParts)) {
        const QString name = step.section('=', 0, 0);
        const QString value = step.section('=', 1);
        if (name == "Title")
            x.setTitle(value);
        else if (name == "DataBeginCol")
            x.setDataBeginCol(value.toUShort());
        else if (name == "DataBeginRow")
            x.setDataBeginRow(value.toUShort());
        else if (name == "TitleRow")
            x.setTitleRow(value.toUShort());
        else if (name == "TitleCol")
            x.setTitleCol(value.toUShort());
        else if (name == "MAX_VAR_ONCE")
            x.setMAX_VAR_ONCE(value.toInt());
        else
            QFAIL(qPrintable(name));
    }
    // The values are read back in the same order as the state column: begin column, begin row,
    // title row, title column, block size.
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(x.DataBeginCol())
                 .arg(x.DataBeginRow())
                 .arg(x.TitleRow())
                 .arg(x.TitleCol())
                 .arg(x.MAX_VAR_ONCE()),
             state);
}

// The member page's list through its button: the workbook's head, values, kinds, widths, fonts
// and borders, its name and place, then opened and told.
void TestExport::memberListLayout() {
    Fixture f;
    Installed installed;
    // The workbook is named after the day on the program's clock, fixed here at 2024-01-05.
    FixedClock clock(QDateTime(QDate(2024, 1, 5), QTime(10, 30, 0)));
    addMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);

    child<QPushButton>(main.get(), "Btn_HyGLDc")->click();

    const QString path = exportFile(f, "会员列表-2024-01-05.xlsx");
    QCOMPARE(exportFiles(f), QStringList{"会员列表-2024-01-05.xlsx"});
    // f.messages() records every box shown; here the only one is the finished message, with the
    // path in native separators.
    QCOMPARE(f.messages().texts(), QStringList{kDone + QDir::toNativeSeparators(path)});
    QCOMPARE(f.messages().shown().first().caption, QString("提示"));
    // f.started() holds one argument list for each file the program opened for the operator; here
    // that is only the workbook.
    QCOMPARE(f.started(), QList<QStringList>{{path}});

    const QJsonArray book = readBook(path, {1, 2, 3, 4, 5});
    QCOMPARE(book.size(), 1);
    // Three members and the totals row.
    QCOMPARE(book[0]["maxRow"].toInt(), 5);
    // The head holds the page's column titles, in the grid's order.
    QCOMPARE(values(book, 0, 1),
             (QStringList{"会员状态", "会员卡号", "会员姓名", "会员分类", "余额", "剩余消费次数", "积分",
                          "性别", "电话", "手机", "证件号", "生日", "登记日期"}));
    // The stored values, not the grid's "￥12.50"; texts stay texts, "0012" keeps its zeros.
    QCOMPARE(values(book, 0, 2).mid(0, 9),
             (QStringList{"有效", "0012", "张三", "", "12.5", "0", "30", "", "010-5566"}));
    QCOMPARE(values(book, 0, 3).mid(0, 3), (QStringList{"已挂失,被锁定", "1001", "李四"}));
    const QJsonArray first = cells(book, 0, 2);
    // The card number is stored as text with the "@" format; the balance is stored as a number.
    QCOMPARE(first[1]["t"].toString(), QString("s"));
    QCOMPARE(first[1]["fmt"].toString(), QString("@"));
    QCOMPARE(first[4]["t"].toString(), QString("n"));
    // The balance is an amount: shown to the cent. Uses and points are counts.
    QCOMPARE(first[4]["fmt"].toString(), QString("0.00"));
    QCOMPARE(first[5]["fmt"].toString(), QString("General"));
    QCOMPARE(first[6]["fmt"].toString(), QString("General"));
    // The column-wide formats are text for the card column B and General for the balance column E;
    // the cents format is set on each cell.
    QCOMPARE(book[0]["columnFormats"]["B"].toString(), QString("@"));
    QCOMPARE(book[0]["columnFormats"]["E"].toString(), QString("General"));
    // Grid width in pixels / 7 (a spreadsheet stores a little more for the cell margins).
    const QList<int> widths{14, 14, 11, 11, 12, 13, 10, 6, 14, 14, 24, 7, 20};
    // Column letters run from 'A' + c, so this checks the thirteen head columns only.
    for (int c = 0; c < widths.size(); ++c) {
        const double w = book[0]["widths"][QString(QChar('A' + c))].toDouble();
        QVERIFY2(w >= widths.at(c) && w < widths.at(c) + 1, qPrintable(QString::number(c)));
    }
    // Rows 1 to 4 are the head and the three members: an 11-point bold head, a 10-point plain
    // body, and thin borders on every side of every cell.
    for (int row = 1; row <= 4; ++row) {
        for (const QJsonValue cell : cells(book, 0, row)) {
            QCOMPARE(cell["font"].toString(), QString("宋体"));
            QCOMPARE(cell["size"].toDouble(), row == 1 ? 11.0 : 10.0);
            QCOMPARE(cell["bold"].toBool(), row == 1);
            QCOMPARE(cell["border"].toArray(), (QJsonArray{"thin", "thin", "thin", "thin"}));
        }
    }
    // The balance's total, bold; the head stays in view; the page is A4 landscape.
    QCOMPARE(values(book, 0, 5).mid(0, 6), (QStringList{"合计", "", "", "", "112.5", ""}));
    const QJsonArray totals = cells(book, 0, 5);
    QCOMPARE(totals[4]["fmt"].toString(), QString("0.00"));
    QVERIFY(totals[0]["bold"].toBool() && totals[4]["bold"].toBool());
    QCOMPARE(totals[4]["border"].toArray(), (QJsonArray{"thin", "thin", "thin", "thin"}));
    QCOMPARE(book[0]["frozen"].toString(), QString("A2"));
    QCOMPARE(book[0]["orientation"].toString(), QString("landscape"));
    QCOMPARE(book[0]["paper"].toInt(), 9);
    // The progress window is a child of the main window and is hidden again once the export has
    // ended.
    auto* gauge = child<queries::TFrm_Gauge>(main.get(), "Frm_Gauge");
    QVERIFY(gauge->isHidden());
}

// Two exports on the same day: the second takes a free name; nothing unfinished is left.
void TestExport::namesNeverReplaceAFile() {
    Fixture f;
    Installed installed;
    FixedClock clock(QDateTime(QDate(2024, 1, 5), QTime(10, 30, 0)));
    addMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    // Makes the export folder and a file that already holds the day's plain name, standing in for
    // a file of the operator's own.
    QDir().mkpath(QDir(f.appDir()).filePath("exports"));
    QFile other(exportFile(f, "会员列表-2024-01-05.xlsx"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("the operator's own file");
    other.close();

    // Two exports in a row. Each finds the plain name taken and adds the first free number from 2,
    // so the first gets -2 and the second -3.
    child<QPushButton>(main.get(), "Btn_HyGLDc")->click();
    child<QPushButton>(main.get(), "Btn_HyGLDc")->click();

    // Sorted by name, "-2" and "-3" come before ".xlsx" because '-' sorts below '.'.
    QCOMPARE(exportFiles(f), (QStringList{"会员列表-2024-01-05-2.xlsx", "会员列表-2024-01-05-3.xlsx",
                                          "会员列表-2024-01-05.xlsx"}));
    // The file that was already there keeps its bytes.
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("the operator's own file"));
    QCOMPARE(f.messages().lastText(),
             kDone + QDir::toNativeSeparators(exportFile(f, "会员列表-2024-01-05-3.xlsx")));
    // The same progress window for both.
    QCOMPARE(main->findChildren<queries::TFrm_Gauge*>().size(), 1);
}

// 2500 rows are read in pages of the block size and land in rows 2..2501 under one head, the
// progress window following them.
void TestExport::blocksAndProgress() {
    Fixture f;
    FixedClock clock(QDateTime(QDate(2024, 1, 5), QTime(10, 30, 0)));
    // No Installed and no login: the exporter is driven directly through its own progress window.
    GaugeExport e;
    auto* bar = child<QProgressBar>(&e.gauge, "Gauge1");
    QList<bool> shownWhileWriting;
    // Samples the window at the first and the last row. It must be visible, with the bar at that
    // row and its maximum at the total.
    QObject::connect(&e.exporter, &queries::TDBGridToExcel::OnWork, [&](int n) {
        if (n == 1 || n == 2500)
            shownWhileWriting << (e.gauge.isVisible() && bar->value() == n && bar->maximum() == 2500);
    });
    MadeUpRows rows(2500);

    QCOMPARE(e.run(rows), 2500);

    // With the default block of 1000, 2500 rows take three reads; the third returns 500, and no
    // fourth read is made.
    QCOMPARE(rows.asked, (QList<int>{1000, 1000, 1000}));
    QCOMPARE(e.begins, QList<int>{2500});
    // One OnWork for each row, ending at 2500, followed by exactly one end.
    QCOMPARE(e.progress.size(), 2500);
    QCOMPARE(e.progress.last(), 2500);
    QCOMPARE(e.ends, 1);
    QCOMPARE(shownWhileWriting, (QList<bool>{true, true}));
    QVERIFY(e.gauge.isHidden());
    QCOMPARE(e.gauge.windowTitle(), QString("请稍候，数据正在导出..."));
    QCOMPARE(e.gauge.size(), QSize(396, 45));
    // The window has neither a close button nor minimise or maximise buttons.
    QVERIFY(!(e.gauge.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(bar->toolTip(), QString("导出数据到Excel表格进度"));

    const QJsonArray book = readBook(e.exporter.writtenFile(), {1, 2, -1}, true);
    QCOMPARE(book.size(), 1);
    QCOMPARE(book[0]["maxRow"].toInt(), 2501);
    QCOMPARE(values(book, 0, 1), (QStringList{"编号", "数1"}));
    QCOMPARE(values(book, 0, 2), (QStringList{"00001", "1"}));
    QCOMPARE(values(book, 0, -1), (QStringList{"02500", "2500"}));
    // An export given no name of its own is called 导出, followed by the clock's day.
    QCOMPARE(e.exporter.writtenFile(), exportFile(f, "导出-2024-01-05.xlsx"));
}

// A sheet holds its head and 65535 rows; the rest go on to a second sheet with its own head.
void TestExport::longListContinuesOnNextSheet() {
    Fixture f;
    GaugeExport e;
    MadeUpRows rows(65600);

    // 65600 rows: 65535 go on the first sheet under its head, making 65536 rows. The remaining 65
    // go on the second sheet under its own head, so its last row is 66.
    QCOMPARE(e.run(rows), 65600);

    const QJsonArray book = readBook(e.exporter.writtenFile(), {1, 2, -1}, true);
    QCOMPARE(book.size(), 2);
    QCOMPARE(book[0]["maxRow"].toInt(), 65536);
    QCOMPARE(values(book, 0, 1), (QStringList{"编号", "数1"}));
    QCOMPARE(values(book, 0, -1), (QStringList{"65535", "65535"}));
    QCOMPARE(book[1]["maxRow"].toInt(), 66);
    QCOMPARE(values(book, 1, 1), (QStringList{"编号", "数1"}));
    QCOMPARE(values(book, 1, 2), (QStringList{"65536", "65536"}));
    QCOMPARE(values(book, 1, -1), (QStringList{"65600", "65600"}));
}

// A title in its row, merged across the columns, in its own font; the head two rows below.
void TestExport::titleAboveTheHead() {
    Fixture f;
    GaugeExport e;
    e.exporter.setTitle("会员月报");
    // The merge spans the columns the export writes, which is three here.
    e.exporter.setMergeTitle(true);
    // Two rows in three columns: 编号, 数1 and 数2.
    MadeUpRows rows(2, 3);

    QCOMPARE(e.run(rows), 2);

    // Title in row 1, head in row 3, data in rows 4 and 5. Row 2 stays empty and is not read.
    const QJsonArray book = readBook(e.exporter.writtenFile(), {1, 3, 4, 5});
    QCOMPARE(book[0]["merged"].toArray(), QJsonArray{"A1:C1"});
    const QJsonObject title = cells(book, 0, 1).at(0).toObject();
    QCOMPARE(title["v"].toString(), QString("会员月报"));
    QCOMPARE(title["font"].toString(), QString("黑体"));
    QCOMPARE(title["size"].toDouble(), 12.0);
    QCOMPARE(values(book, 0, 3), (QStringList{"编号", "数1", "数2"}));
    QCOMPARE(values(book, 0, 4), (QStringList{"00001", "1", "1"}));
    QCOMPARE(values(book, 0, 5), (QStringList{"00002", "2", "2"}));
    QCOMPARE(book[0]["maxRow"].toInt(), 5);
}

// The last column written is beginCol + fields - 1 and may not pass 255. 255 fields from 1 and 250
// from 6 end exactly at 255; 256 from 1 and 250 from 7 reach 256.
void TestExport::tooManyColumns_data() {
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("beginCol");
    QTest::addColumn<bool>("refused");
    QTest::newRow("255 from column 1") << 255 << 1 << false;
    QTest::newRow("256 from column 1") << 256 << 1 << true;
    QTest::newRow("250 from column 6") << 250 << 6 << false;
    QTest::newRow("250 from column 7") << 250 << 7 << true;
}

void TestExport::tooManyColumns() {
    QFETCH(int, fields);
    QFETCH(int, beginCol);
    QFETCH(bool, refused);
    Fixture f;
    GaugeExport e;
    e.exporter.setDataBeginCol(beginCol);
    // With columns = fields, the source's fields() gives exactly fields names, 编号 and the number
    // columns.
    MadeUpRows rows(1, fields);

    // A refused export writes nothing and returns 0.
    QCOMPARE(e.run(rows), refused ? 0 : 1);

    if (refused) {
        QCOMPARE(f.messages().texts(), QStringList{"字段太多或者字段开始行太大"});
        QCOMPARE(f.messages().shown().first().caption, QString("错误"));
        QCOMPARE(f.messages().shown().first().icon, ui::Icon::Error);
        QCOMPARE(exportFiles(f), QStringList());
        // The refusal comes before the work starts, so no OnWorkBegin is sent.
        QVERIFY(e.begins.isEmpty());
    } else {
        QCOMPARE(f.messages().texts(), QStringList());
        const QJsonArray book = readBook(e.exporter.writtenFile(), {1}, true);
        // maxCol counts from column A, so the empty columns before beginCol add to it.
        QCOMPARE(book[0]["maxCol"].toInt(), fields + beginCol - 1);
    }
}

void TestExport::unwritableFolder() {
    Fixture f;
    // A plain file named blocker sits where the configured folder's parent would be, so the folder
    // cannot be created.
    QFile blocker(QDir(f.appDir()).filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // kavelo.ini in the application folder sets the export folder, taken relative to that folder,
    // as the error message shows.
    QFile ini(QDir(f.appDir()).filePath("kavelo.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Export]\nFolder=blocker/exports\n");
    ini.close();
    GaugeExport e;
    MadeUpRows rows(10);

    QCOMPARE(e.run(rows), 0);

    QCOMPARE(f.messages().shown().size(), 1);
    // The error message names the folder with a trailing separator, in native separators.
    QVERIFY2(f.messages().lastText().startsWith(
                 "路径不存在或者文件不可写！\r\n" +
                 QDir::toNativeSeparators(QDir(f.appDir()).filePath("blocker/exports/"))),
             qPrintable(f.messages().lastText()));
    QCOMPARE(f.messages().shown().first().caption, QString("错误"));
    QCOMPARE(f.messages().shown().first().icon, ui::Icon::Error);
    // Even though nothing was written, OnWorkEnd still arrives once and the window is hidden.
    QCOMPARE(e.ends, 1);
    QVERIFY(e.gauge.isHidden());
    QVERIFY(e.exporter.writtenFile().isEmpty());
}

// A list that fails while it is read: the error reaches the caller, the progress window closes,
// no file is left, and the next export runs.
void TestExport::failedReadLeavesNothing() {
    Fixture f;
    Installed installed;
    QWidget parent;
    // The grid model stands for what the page shows: one column, 编号.
    ui::Column code;
    code.field = code.title = "编号";
    ui::RecordModel shown(QVector<ui::Column>{code});
    // The exporter held by the subsystems, put there by queries::installExporter inside Installed.
    const shell::ListExporter& exporter = shell::Subsystems::listExporter();

    // The second read throws core::DbError after the first has handed out 1000 rows, and the
    // exporter lets the error through to its caller.
    QVERIFY_THROWS_EXCEPTION(core::DbError,
                             exporter(shown, std::make_unique<MadeUpRows>(2500, 2, 2), &parent));

    QCOMPARE(exportFiles(f), QStringList());
    // The exporter made its progress window a child of the parent passed in.
    QVERIFY(child<queries::TFrm_Gauge>(&parent, "Frm_Gauge")->isHidden());
    // A read error shows no box of its own; only the caller sees it, as the exception.
    QCOMPARE(f.messages().texts(), QStringList());
    // The exporter receives each list source through a unique_ptr, so it owns the source.
    exporter(shown, std::make_unique<MadeUpRows>(5), &parent);
    QCOMPARE(exportFiles(f).size(), 1);
    QVERIFY(f.messages().lastText().startsWith(kDone));
}

// A list shown as read whole (a statistics result) is exported from the same records.
void TestExport::listReadWhole() {
    Fixture f;
    Installed installed;
    QWidget parent;
    // 导购员 keeps its own name, while the field 金额 is shown under the title 销售金额, which the head
    // must use.
    QVector<ui::Column> columns(2);
    columns[0].field = columns[0].title = "导购员";
    columns[1].field = "金额";
    columns[1].title = "销售金额";
    ui::RecordModel shown(columns);
    // The third record's amount is null and must come out as an empty cell.
    const core::RecordSet sums({"导购员", "金额"}, {{"0001", 120.5}, {"0002", 80.0}, {"0003", QVariant()}});
    shown.setRecords(sums);

    // queries::recordRows turns the records already read into a list source, so the export reads
    // the same rows the model holds.
    shell::Subsystems::listExporter()(shown, queries::recordRows(sums), &parent);

    // The first file opened for the operator is the workbook; its name is not checked here.
    const QJsonArray book = readBook(f.started().value(0).value(0), {1, 2, 3, 4}, true);
    // The head and three rows, with no totals row after them.
    QCOMPARE(book[0]["maxRow"].toInt(), 4);
    QCOMPARE(values(book, 0, 1), (QStringList{"导购员", "销售金额"}));
    QCOMPARE(values(book, 0, 2), (QStringList{"0001", "120.5"}));
    QCOMPARE(values(book, 0, 4), (QStringList{"0003", ""}));
}

void TestExport::memberButton_data() {
    // listed = false empties the list first; permitted = false takes right 50 from the
    // administrator. The refusal text comes from core::permissionRefusalText.
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("permitted");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty list") << false << true << "列表中没有要导出的会员记录。";
    QTest::newRow("refused") << true << false << core::permissionRefusalText(50);
}

// A list the operator may not export, or none: the one message, no file, nothing opened.
void TestExport::memberButton() {
    QFETCH(bool, listed);
    QFETCH(bool, permitted);
    QFETCH(QString, text);
    Fixture f;
    Installed installed;
    addMembers(f.db());
    f.setFlag("系统管理员", 50, permitted);
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    // In the "empty list" row, this click is what leaves the list empty before the export.
    if (!listed)
        child<QPushButton>(main.get(), "Btn_HyGLcsh")->click();

    child<QPushButton>(main.get(), "Btn_HyGLDc")->click();

    // Exactly one message, with no finished message after it.
    QCOMPARE(f.messages().texts(), QStringList{text});
    QCOMPARE(exportFiles(f), QStringList());
    QVERIFY(f.started().isEmpty());
}

// A search, ordered by a click on a column title: the workbook holds the rows found, in the
// order shown; the grid keeps its current row.
void TestExport::exportsTheOrderShown() {
    Fixture f;
    Installed installed;
    addMembers(f.db());
    // A fourth member, 0050, with balance 7. Sorted on balance, descending, 100, 12.5 and 7 give
    // 0099, 0012, 0050.
    addMember(f.db(), {{"会员卡号", "0050"}, {"姓名", "赵六"}, {"余额", 7}});
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    // The first search mode, with "00" typed into the search field.
    child<QComboBox>(main.get(), "HyGL_CbList")->setCurrentIndex(0);
    typeText(child<QLineEdit>(main.get(), "HyGL_Hymc"), "00");
    child<QPushButton>(main.get(), "Btn_HyGLCx")->click();
    QTableView* grid = memberGrid(main.get());
    // Sets the header's sort indicator, just as a click on the column title does.
    grid->horizontalHeader()->setSortIndicator(4, Qt::DescendingOrder); // 余额
    // Makes the second row current; the export must leave it there.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    const QStringList shown = shownColumn(grid, 1);
    QCOMPARE(shown, (QStringList{"0099", "0012", "0050"}));

    child<QPushButton>(main.get(), "Btn_HyGLDc")->click();

    const QJsonArray book = readBook(f.started().value(0).value(0), {2, 3, 4}, true);
    QCOMPARE(book[0]["maxRow"].toInt(), 5); // and the totals row
    // Card numbers from column B of rows 2 to 4, compared with the grid's order.
    QCOMPARE((QStringList{values(book, 0, 2).at(1), values(book, 0, 3).at(1), values(book, 0, 4).at(1)}),
             shown);
    QCOMPARE(grid->currentIndex().row(), 1);
}

// The button pressed again while an export runs (the window stays usable meanwhile): refused,
// and the first export completes.
void TestExport::secondExportIsRefused() {
    Fixture f;
    Installed installed;
    addMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    auto* button = child<QPushButton>(main.get(), "Btn_HyGLDc");
    // Queues a second click for the event loop. It runs while the first export is in progress,
    // which shows that export lets events through.
    QTimer::singleShot(0, button, &QPushButton::click);

    button->click();

    // Two boxes: the refusal, shown during the export, and then the finished message.
    QCOMPARE(f.messages().texts().size(), 2);
    QCOMPARE(f.messages().texts().first(), QString("正在导出数据，请等待当前导出完成。"));
    QCOMPARE(f.messages().shown().first().caption, QString("提示"));
    QVERIFY(f.messages().lastText().startsWith(kDone));
    // One workbook and one opening: the refused click wrote nothing and opened nothing.
    QCOMPARE(exportFiles(f).size(), 1);
    QCOMPARE(f.started().size(), 1);
}

// The goods page exports the goods it shows.
void TestExport::goodsButton() {
    Fixture f;
    Installed installed;
    // Goods 0007 and 0008, in category 饮料 and priced at 3.5. Columns left out keep their defaults,
    // so the cost price reads 0.
    for (const QString code : {"0007", "0008"})
        core::Query(f.db(), "insert into Spb (编码, 名称, 分类名称, 售价) values (:c, :n, '饮料', 3.5)")
            .bind(":c", code)
            .bind(":n", "商品" + code)
            .exec();
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Goods, 5);

    child<QPushButton>(main.get(), "BtnDc_Sp")->click();

    const QString path = f.started().value(0).value(0);
    // Only the start of the name is checked, since no FixedClock is set in this test and the day
    // comes from the real clock.
    QVERIFY2(QFileInfo(path).fileName().startsWith("商品列表-"), qPrintable(path));
    const QJsonArray book = readBook(path, {1, 2, 3}, true);
    QCOMPARE(values(book, 0, 1).mid(0, 6),
             (QStringList{"商品编码", "商品分类", "商品名称", "单位", "商品进价", "商品售价"}));
    QCOMPARE(values(book, 0, 2).mid(0, 6), (QStringList{"0007", "饮料", "商品0007", "", "0", "3.5"}));
    QCOMPARE(values(book, 0, 3).mid(0, 3), (QStringList{"0008", "饮料", "商品0008"}));
}

// Sums read back from the engine carry binary noise (8661.7 + 0.1 is 8661.800000000001 in a
// double): the workbook holds the amounts themselves, as numbers shown "0.00", and the counts as
// whole numbers.
void TestExport::amountsAreExactNumbers() {
    Fixture f;
    Installed installed;
    // The statistics pages, which provide the sales summary, are installed beside Installed's
    // before login.
    queries::installStatisticsPages();
    FixedClock clock(QDateTime(QDate(2026, 3, 31), QTime(10, 0)));
    // Both sales fall on one day: 应收 8661.7 + 0.1 = 8661.8, cash 0.2 + 0.1 = 0.3, card 0.1 + 0.2 =
    // 0.3, uses 2 + 1 = 3.
    addSale(f.db(), "D1", "2026-03-01",
            {{"应收金额", 8661.7}, {"实收现金", 0.2}, {"扣卡金额", 0.1}, {"扣卡次数", 2}});
    addSale(f.db(), "D2", "2026-03-01",
            {{"应收金额", 0.1}, {"实收现金", 0.1}, {"扣卡金额", 0.2}, {"扣卡次数", 1}});
    auto main = f.loginAs("系统管理员", "888");
    child<QAction>(main.get(), "mniXshz")->trigger();
    child<QPushButton>(main.get(), "Btn_Xshz")->click();
    // The page shows the sums rounded to the cent, with ￥.
    QCOMPARE(child<QLineEdit>(main.get(), "Xshz_xsje")->text(), QString("￥8661.80"));
    QCOMPARE(child<QLineEdit>(main.get(), "Xshz_Ssxj")->text(), QString("￥0.30"));
    f.messages().clear();
    child<QPushButton>(main.get(), "Btn_XshzDc")->click();
    QCOMPARE(exportFiles(f), QStringList{"销售汇总-2026-03-31.xlsx"});
    const QJsonArray book = readBook(exportFile(f, "销售汇总-2026-03-31.xlsx"), {1, 2, 3});
    // The day's row holds the date, the three amounts and the uses. The totals row has no total
    // for uses.
    QCOMPARE(values(book, 0, 2), (QStringList{"2026-03-01", "8661.8", "0.3", "0.3", "3"}));
    QCOMPARE(values(book, 0, 3), (QStringList{"合计", "8661.8", "0.3", "0.3", ""}));
    const QJsonArray row = cells(book, 0, 2);
    // Columns 1 to 4 are numbers. The first three are amounts shown to the cent; the fourth is a
    // count and stays General.
    for (int c = 1; c <= 4; ++c)
        QCOMPARE(row[c]["t"].toString(), QString("n"));
    for (int c = 1; c <= 3; ++c)
        QCOMPARE(row[c]["fmt"].toString(), QString("0.00"));
    QCOMPARE(row[4]["fmt"].toString(), QString("General"));
}

// Under the rows, each money column's exact total: ten thousand REALs r / 100 and as many 0.1001
// sum to 500050 and 1001 exactly (in doubles they drift); counts get no total.
void TestExport::totalsUnderMoneyColumns() {
    Fixture f;
    GaugeExport e;
    AmountRows rows(10000);
    const QStringList fields{"编号", "金额", "余额", "次数"};

    // The sixth argument lists the columns that get a total; 次数 is not in it, so its total cell
    // stays empty.
    QCOMPARE(e.exporter.ExportDataSet(rows, fields, QStringList(), fields, "明细", {"金额", "余额"}), 10000);

    // Reads only the last two rows: the last data row and the totals row.
    const QJsonArray book = readBook(e.exporter.writtenFile(), {-2, -1});
    // The head, 10000 rows and the totals row: 10002 rows.
    QCOMPARE(book[0]["maxRow"].toInt(), 10002);
    // In row 10000, 金额 is 10000 / 100 = 100. Summed over all rows, 金额 gives 10000 · 10001 / 2 /
    // 100 = 500050, and 余额 gives 10000 · 0.1001 = 1001.
    QCOMPARE(values(book, 0, -2), (QStringList{"10000", "100", "0.1001", "10000"}));
    QCOMPARE(values(book, 0, -1), (QStringList{"合计", "500050", "1001", ""}));
    const QJsonArray totals = cells(book, 0, -1);
    for (int c = 1; c <= 2; ++c) {
        QCOMPARE(totals[c]["t"].toString(), QString("n"));
        QCOMPARE(totals[c]["fmt"].toString(), QString("0.00"));
    }
}

void TestExport::cancelLeavesNoFile_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("取消 clicked") << false;
    QTest::newRow("Esc") << true;
}

// 取消 in the progress window, or Esc there, stops the export in the middle: no workbook and no
// unfinished file, no more rows read, the window gone; the next export runs whole.
void TestExport::cancelLeavesNoFile() {
    QFETCH(bool, byKey);
    Fixture f;
    FixedClock clock(QDateTime(QDate(2024, 1, 5), QTime(10, 30, 0)));
    GaugeExport e;
    auto* button = child<QPushButton>(&e.gauge, "BtnCancel");
    QCOMPARE(button->text(), QString("取消"));
    bool pressed = false;
    // Presses once, at row 1500 while the window is showing. The handler runs inside the export,
    // and the export stops with 1500 as the last progress.
    QObject::connect(&e.exporter, &queries::TDBGridToExcel::OnWork, [&](int n) {
        if (n != 1500 || !e.gauge.isVisible())
            return;
        pressed = true;
        if (byKey)
            QTest::keyClick(button, Qt::Key_Escape); // the window gives 取消 the focus
        else
            QTest::mouseClick(button, Qt::LeftButton);
    });
    MadeUpRows rows(5000);

    // A cancelled export returns 0.
    QCOMPARE(e.run(rows), 0);

    QVERIFY(pressed);
    QVERIFY(e.exporter.cancelled());
    QCOMPARE(e.exporter.writtenFile(), QString());
    QCOMPARE(exportFiles(f), QStringList());
    // Row 1500 lies in the second page, so only two pages were read; no third read follows the
    // cancel.
    QCOMPARE(rows.asked, (QList<int>{1000, 1000}));
    QCOMPARE(e.progress.last(), 1500);
    QCOMPARE(e.ends, 1);
    QVERIFY(e.gauge.isHidden());

    // The same exporter runs again. Its cancelled state is cleared, and the day's plain name is
    // still free.
    MadeUpRows again(30);
    QCOMPARE(e.run(again), 30);
    QVERIFY(!e.exporter.cancelled());
    QCOMPARE(exportFiles(f), QStringList{"导出-2024-01-05.xlsx"});
}

// The sales records are written to "销售记录-<day>.xlsx", the day the program's clock says.
void TestExport::namedAfterTheListAndDay() {
    Fixture f;
    Installed installed;
    // The record pages are added beside Installed's, before login.
    queries::installRecordPages();
    FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(21, 45, 0)));
    addMember(f.db(), {{"会员卡号", "8000"}, {"姓名", "张三"}});
    // Two sales, on the clock's day and the day before: 实收 9.5 + 20 = 29.5.
    addSale(f.db(), "T1", "2026-12-12", {{"会员卡号", "8000"}, {"应收金额", 10}, {"实收金额", 9.5}});
    addSale(f.db(), "T2", "2026-12-13", {{"会员卡号", "8000"}, {"应收金额", 20}, {"实收金额", 20}});
    auto main = f.loginAs("系统管理员", "888");
    child<QAction>(main.get(), "mniXfJLcx")->trigger();
    // The query runs with the page's opening settings and finds both sales.
    child<QPushButton>(main.get(), "Btn_XfJLcx")->click();

    child<QPushButton>(main.get(), "Btn_XfJLcxDc")->click();

    const QString path = exportFile(f, "销售记录-2026-12-13.xlsx");
    QCOMPARE(exportFiles(f), QStringList{"销售记录-2026-12-13.xlsx"});
    QCOMPARE(f.messages().lastText(), kDone + QDir::toNativeSeparators(path));
    const QJsonArray book = readBook(path, {-1}, true);
    // The head, two sales and the totals row: 4 rows.
    QCOMPARE(book[0]["maxRow"].toInt(), 4);
    // Some cell of the totals row must hold 29.5; which column that is isn't fixed here.
    QVERIFY2(values(book, 0, -1).contains("29.5"), qPrintable(values(book, 0, -1).join('|')));
    QCOMPARE(values(book, 0, -1).value(0), QString("合计"));
}

// Builds the application object and runs the private slots one after another.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
