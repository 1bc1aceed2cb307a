// The record searches find what the inner join of a record with its member finds, sum the same,
// and are served by indexes.
#include "RecordFixture.h"
#include "consumption/Install.h"
#include "core/Clock.h"
#include "core/DatabaseSetup.h"
#include "core/TDM.h"
#include "queries/RecordStore.h"
#include "queries/TFrm_RecordPage.h"
#include "shell/TFrm_Main.h"
#include "support/OlderFiles.h"
#include "ui/RecordModel.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace test;
using queries::Match;
using queries::RecordKind;

namespace {

// Indexed by static_cast<int>(RecordKind), so the entries must follow the enum's order; the sums
// and time-column arrays below are indexed the same way.
const char* const kTables[] = {"DealJlb", "ChargeJlb", "BonusDhb"};

// The join as first written: records and members joined in the where clause, the search on the
// record's card number or on the member's initials or name.
QString joinedRecords(RecordKind kind, int column, Match match) {
    // Indexed by the caller's column, so column must be 0, 1 or 2; the inner join keeps only
    // records whose card number equals a member's.
    static const char* const columns[] = {"t.会员卡号", "w.拼音", "w.姓名"};
    // Prefix mode emits "like" and exact mode "=", but both bind :bm unchanged; callers add the
    // trailing "%" themselves, so "80" becomes "80%".
    return QStringLiteral(
               "select t.ID as RowKey, t.会员卡号, w.姓名, w.拼音 from %1 t,Member w where (%2 %3 :bm)"
               "and(t.会员卡号=w.会员卡号)")
        .arg(QString::fromUtf8(kTables[static_cast<int>(kind)]), QString::fromUtf8(columns[column]),
             match == Match::Prefix ? QStringLiteral("like") : QStringLiteral("="));
}

// Builds the reference totals: the same join and where clause as joinedRecords, with the select
// list swapped for the kind's sum expressions, so the sums cover exactly the records the join
// lists.
QString joinedTotals(RecordKind kind, int column, Match match) {
    static const char* const sums[] = {
        "sum(t.应收金额)as ysje,sum(t.实收金额)as Xfje,sum(t.实收现金)as ssxj,sum(t.优惠金额)as yhje,"
        "sum(t.扣卡金额)as KKje,sum(t.获得积分)as HDJF,sum(t.扣卡次数)as KKCS",
        "Sum(t.充值金额) as Czje,Sum(t.积分) as Jf,Sum(t.次数) as cs,Sum(t.实收金额) as ssje",
        "sum(t.积分) as ZJf,sum(t.金额) as zje"};
    // The replace only takes effect if the text below equals joinedRecords' select list character
    // for character; otherwise the query would return rows instead of sums.
    QString sql = joinedRecords(kind, column, match);
    return sql.replace(QStringLiteral("t.ID as RowKey, t.会员卡号, w.姓名, w.拼音"),
                       QString::fromUtf8(sums[static_cast<int>(kind)]));
}

// Each row as key → card, name, initials.
QMap<qlonglong, QStringList> rowsOf(const core::RecordSet& rs) {
    // Keyed by RowKey, so the map is ordered by key and QCOMPARE ignores the order the rows came
    // in; two rows with one key would collapse into one.
    QMap<qlonglong, QStringList> rows;
    for (int r = 0; r < rs.rowCount(); ++r)
        rows.insert(rs.value(r, "RowKey").toLongLong(),
                    {rs.text(r, "会员卡号"), rs.text(r, "姓名"), rs.text(r, "拼音")});
    return rows;
}

// Drains a list source 150 rows at a time and stops at the first short page; with exactly 300
// matches it reads pages of 150, 150 and then 0.
QMap<qlonglong, QStringList> everyRow(core::ListSource& source) {
    QMap<qlonglong, QStringList> rows;
    for (;;) {
        const core::RecordSet page = source.next(150);
        rows.insert(rowsOf(page));
        if (page.rowCount() < 150)
            return rows;
    }
}

// A shop with the cases a join decides: a record whose card differs from its member's in letter
// case, a member with no initials, a member with no records, records without a member.
void addSearchedShop(core::Database& db) {
    // Besides the shop addShop builds, each row below covers one join case: card "a100" against
    // member "A100", member B200 with empty initials, C300 with no records, and card 9999 with no
    // member, which the inner join drops.
    addShop(db, 60);
    addMember(db, "A100", "Alice", "alice");
    addMember(db, "B200", "无名", "");
    addMember(db, "C300", "陈七", "cq");
    addRow(db, "DealJlb", {{"交易ID", "L1"}, {"会员卡号", "a100"}, {"实收金额", 3.25}});
    addRow(db, "ChargeJlb", {{"会员卡号", "a100"}, {"充值金额", 7}});
    addRow(db, "BonusDhb", {{"会员卡号", "a100"}, {"积分", 9}});
    addRow(db, "DealJlb", {{"交易ID", "B1"}, {"会员卡号", "B200"}});
    addRow(db, "ChargeJlb", {{"会员卡号", "B200"}});
    addRow(db, "BonusDhb", {{"会员卡号", "B200"}});
    addRow(db, "ChargeJlb", {{"会员卡号", "9999"}, {"充值金额", 1000}});
    addRow(db, "BonusDhb", {{"会员卡号", "9999"}, {"积分", 1000}});
}

} // namespace

// QtTest runs the private slots in declaration order, with initTestCase first and cleanupTestCase
// last; each _data slot supplies the rows for the slot of the same name.
class TestRecordSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameRecordsAndSumsAsTheJoin_data();
    void sameRecordsAndSumsAsTheJoin();
    void periodSameRecordsNewestFirstAndSums_data();
    void periodSameRecordsNewestFirstAndSums();
    void searchesThroughThePagesUseIndexes();
    void initialsFindEveryReadingOfASurname();
    void fileOfTheVersionBeforeGetsTheIndexes();

private:
    // Built once and read by the two data-driven tests; the later tests reset it before making
    // their own Fixture, which only works because they are declared after those two.
    std::unique_ptr<Fixture> searched_; // the shop every search case reads
};

void TestRecordSearch::initTestCase() {
    searched_ = std::make_unique<Fixture>();
    addSearchedShop(searched_->db());
}

void TestRecordSearch::cleanupTestCase() {
    searched_.reset();
}

// Match is stored as int so the row can carry it; the cases include like wildcards ("_0", "%1",
// "%s"), leading and trailing spaces, and empty text, which the search must treat exactly as the
// join does.
void TestRecordSearch::sameRecordsAndSumsAsTheJoin_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("match");
    QTest::addColumn<QString>("text");
    const struct {
        int column;
        Match match;
        const char* text;
    } cases[] = {{0, Match::Prefix, ""},
                 {0, Match::Prefix, "80"},
                 {0, Match::Prefix, "A"},
                 {0, Match::Prefix, "a1"},
                 {0, Match::Prefix, "_0"},
                 {0, Match::Prefix, "%1"},
                 {0, Match::Prefix, "无卡"},
                 {0, Match::Prefix, " 80"},
                 {0, Match::Exact, ""},
                 {0, Match::Exact, "8005"},
                 {0, Match::Exact, "a100"},
                 {0, Match::Exact, "8005 "},
                 {0, Match::Exact, "无卡会员消费"},
                 {1, Match::Prefix, ""},
                 {1, Match::Prefix, "z"},
                 {1, Match::Prefix, "ZS"},
                 {1, Match::Prefix, "%s"},
                 {1, Match::Exact, ""},
                 {1, Match::Exact, "Alice"},
                 {1, Match::Exact, "zw"},
                 {2, Match::Prefix, ""},
                 {2, Match::Prefix, "张"},
                 {2, Match::Prefix, "a"},
                 {2, Match::Prefix, "五"},
                 {2, Match::Exact, "赵五"},
                 {2, Match::Exact, "陈七"},
                 {2, Match::Exact, "无"}};
    for (const auto& c : cases)
        QTest::addRow("%d %s '%s'", c.column, c.match == Match::Prefix ? "like" : "=", c.text)
            << c.column << static_cast<int>(c.match) << QString::fromUtf8(c.text);
}

void TestRecordSearch::sameRecordsAndSumsAsTheJoin() {
    QFETCH(int, column);
    QFETCH(int, match);
    QFETCH(QString, text);
    Fixture& f = *searched_;
    const auto m = static_cast<Match>(match);
    // Prefix mode matches everything starting with the text, so an empty text binds "%" and
    // matches every non-null value of the column.
    const QString bm = m == Match::Prefix ? text + "%" : text;
    for (const RecordKind kind : {RecordKind::Sales, RecordKind::Recharges, RecordKind::Conversions}) {
        // The two empty dates give a search with no period, matching the join, which has no time
        // condition.
        const queries::RecordSearch search{kind, column, m, text, {}, {}};
        const auto expected =
            rowsOf(core::Query(f.db(), joinedRecords(kind, column, m)).bind(":bm", bm).open());
        QCOMPARE(everyRow(*queries::recordList(f.db(), search)), expected);
        // A fresh source is asked for its total, so the count is checked apart from paging,
        // against the number of distinct keys the join returned.
        QCOMPARE(queries::recordList(f.db(), search)->total(), expected.size());

        const core::RecordSet sums = queries::recordTotals(f.db(), search);
        const core::RecordSet joined =
            core::Query(f.db(), joinedTotals(kind, column, m)).bind(":bm", bm).open();
        QCOMPARE(sums.columns(), joined.columns());
        for (int c = 0; c < joined.columns().size(); ++c) {
            QCOMPARE(sums.value(0, c).isNull(), joined.value(0, c).isNull());
            QCOMPARE(sums.value(0, c).toDouble(), joined.value(0, c).toDouble());
        }
    }
}

// Each period runs from firstDay to lastDay days before today; (4, 2) covers four to two days
// back, (0, 2) puts the start after the end, and (-3, -1) lies in the future.
void TestRecordSearch::periodSameRecordsNewestFirstAndSums_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("match");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("firstDay"); // days before today
    QTest::addColumn<int>("lastDay");
    const struct {
        int column;
        Match match;
        const char* text;
        int firstDay, lastDay;
    } cases[] = {{0, Match::Prefix, "", 0, 0},     {0, Match::Prefix, "", 4, 2},
                 {0, Match::Prefix, "", 30, 0},    {0, Match::Prefix, "80", 1, 0},
                 {0, Match::Exact, "8005", 3, 1},  {1, Match::Prefix, "z", 2, 2},
                 {1, Match::Exact, "Alice", 9, 0}, {2, Match::Prefix, "张", 1, 1},
                 {0, Match::Prefix, "", 0, 2},     {0, Match::Prefix, "", -3, -1}};
    for (const auto& c : cases)
        QTest::addRow("%d %s '%s', days %d to %d back", c.column, c.match == Match::Prefix ? "like" : "=",
                      c.text, c.firstDay, c.lastDay)
            << c.column << static_cast<int>(c.match) << QString::fromUtf8(c.text) << c.firstDay << c.lastDay;
}

// Within a period: the records the join finds with the times of those days, in the order of their
// times, newest first, records of one second by key, newest first; sums over the same records.
void TestRecordSearch::periodSameRecordsNewestFirstAndSums() {
    QFETCH(int, column);
    QFETCH(int, match);
    QFETCH(QString, text);
    QFETCH(int, firstDay);
    QFETCH(int, lastDay);
    Fixture& f = *searched_;
    const auto m = static_cast<Match>(match);
    const QString bm = m == Match::Prefix ? text + "%" : text;
    const QDate today = core::Clock::today();
    // For example, firstDay 4 and lastDay 2 give from = today minus 4 and to = today minus 2.
    const QDate from = today.addDays(-firstDay), to = today.addDays(-lastDay);
    static const char* const times[] = {"交易时间", "充值时间", "兑换时间"};
    for (const RecordKind kind : kKinds) {
        const QString inPeriod =
            QStringLiteral(" and t.%1>=:d1 and t.%1<=:d2").arg(times[static_cast<int>(kind)]);
        // Times are compared as text: d1 is the bare start date, and d2 gets " 23:59:59" appended,
        // so any time on the last day still falls below the upper bound.
        const auto bindPeriod = [&](core::Query q) {
            return q.bind(":bm", bm)
                .bind(":d1", from.toString("yyyy-MM-dd"))
                .bind(":d2", to.toString("yyyy-MM-dd") + " 23:59:59")
                .open();
        };
        // Ordering by time and then by ID, both descending, is the order the search must
        // reproduce, so keys are compared as a vector here, not as a map.
        const core::RecordSet expected = bindPeriod(core::Query(
            f.db(), joinedRecords(kind, column, m) + inPeriod +
                        QStringLiteral(" order by t.%1 desc, t.ID desc").arg(times[static_cast<int>(kind)])));
        queries::RecordSearch search{kind, column, m, text, from, to};
        QVector<qlonglong> keys;
        auto list = queries::recordList(f.db(), search);
        // A page size of 7 forces many page boundaries, so any break in order or any row lost or
        // repeated between pages shows up; a page shorter than 7 ends the loop.
        for (core::RecordSet page = list->next(7);; page = list->next(7)) {
            for (int r = 0; r < page.rowCount(); ++r)
                keys << page.value(r, "RowKey").toLongLong();
            if (page.rowCount() < 7)
                break;
        }
        QVector<qlonglong> expectedKeys;
        for (int r = 0; r < expected.rowCount(); ++r)
            expectedKeys << expected.value(r, "RowKey").toLongLong();
        QCOMPARE(keys, expectedKeys);
        QCOMPARE(queries::recordList(f.db(), search)->total(), expectedKeys.size());
        // Guards the case itself: the 30-day prefix-of-nothing period must hold more than 100
        // sales, or the paging would not be exercised.
        if (firstDay == 30 && kind == RecordKind::Sales)
            QVERIFY(expectedKeys.size() > 100);

        const core::RecordSet sums = queries::recordTotals(f.db(), search);
        const core::RecordSet joined =
            bindPeriod(core::Query(f.db(), joinedTotals(kind, column, m) + inPeriod));
        QCOMPARE(sums.columns(), joined.columns());
        for (int c = 0; c < joined.columns().size(); ++c) {
            QCOMPARE(sums.value(0, c).isNull(), joined.value(0, c).isNull());
            QCOMPARE(sums.value(0, c).toDouble(), joined.value(0, c).toDouble());
        }
    }
}

// Every search of the three pages, by each column in both modes, with its totals, every page of
// its list, a list ordered by a title click, the goods lines of a cart sale and a fresh list for
// the export: no statement reads a whole table, not even listing every record of the period (a
// prefix of nothing), and the totals are read from indexes alone.
void TestRecordSearch::searchesThroughThePagesUseIndexes() {
    // Only one Fixture may exist at a time, so the shared one is dropped here for good; the
    // remaining slots build their own.
    searched_.reset(); // one fixture at a time: it installs the message boxes and the folder
    Fixture f;
    RecordPagesInstalled installed;
    consumption::install();
    addShop(f.db(), 120);
    // One goods line for sale T000001, which the cart-sale lookup below opens, so that its
    // statement is observed too.
    core::Query(f.db(), "insert into DealMxb (交易ID, 商品编码, 数量) values ('T000001', 'G1', 1)").exec();
    auto main = f.loginAs("系统管理员", "888");
    qlonglong exported = 0;
    // The exporter is replaced by one that reads a single page from the fresh list it is given;
    // the count proves export ran and its query was recorded.
    shell::Subsystems::setListExporter(
        [&](const ui::RecordModel&, std::unique_ptr<core::ListSource> rows, QWidget*) {
            exported += rows->next(ui::RecordModel::kPageRows).rowCount();
        });
    QStringList statements;
    // Every statement from here on is captured and later checked for full table scans.
    f.db().setStatementObserver([&](const QString& sql) { statements << sql; });

    // Each text finds more than a page of records in prefix mode, and some in exact mode.
    const char* const texts[][2] = {{"80", "8005"}, {"z", "zs"}, {"张", "李四"}};
    int searches = 0;
    for (const RecordKind kind : kKinds) {
        const PageNames& p = pageNames(kind);
        child<QAction>(main.get(), p.menu)->trigger();
        for (int column = 0; column < 3; ++column)
            for (const bool exact : {false, true}) {
                child<QComboBox>(main.get(), p.columnList)->setCurrentIndex(column);
                // The radio button's name is the page's match group plus "_Jq" for exact or "_Mh"
                // for prefix.
                child<QRadioButton>(main.get(), QString(p.matchGroup) + (exact ? "_Jq" : "_Mh"))->click();
                auto* search = child<QLineEdit>(main.get(), p.search);
                search->setText(QString::fromUtf8(texts[column][exact]));
                child<QPushButton>(main.get(), p.query)->click();
                auto* grid = child<QTableView>(main.get(), p.grid);
                auto* model = static_cast<ui::RecordModel*>(grid->model());
                QVERIFY(model->rowCount() > 0);
                // Prefix searches on sales must span more than one page; the loop below then reads
                // every remaining page through the model.
                if (!exact && kind == RecordKind::Sales)
                    QVERIFY(model->canFetchMore({}));
                while (model->canFetchMore({}))
                    model->fetchMore({});
                // Clicking a title sorts by column 0 descending; the fetchMore afterwards reads a
                // further page of the sorted list, whose statement is checked as well.
                grid->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
                QVERIFY(model->sortedBy(0));
                model->fetchMore({});
                child<QPushButton>(main.get(), p.exporter)->click();
                // Section -1 clears the sort, so the next search starts from the unsorted list.
                grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
                ++searches;
            }
    }
    QVERIFY(exported > 0);
    // A cart sale's lines.
    f.modals().then([](QDialog& dlg) { dlg.accept(); });
    child<QAction>(main.get(), "mniXfJLcx")->trigger();
    child<QLineEdit>(main.get(), "XfJLcx_Hymc")->setText("8000");
    child<QRadioButton>(main.get(), "XfJLcx_Rdg1_Jq")->click();
    child<QPushButton>(main.get(), "Btn_XfJLcx")->click();
    auto* grid = child<QTableView>(main.get(), "DBg_XfJLcx");
    // The cart sale whose lines were written above.
    grid->setCurrentIndex(
        grid->model()->index(static_cast<ui::RecordModel*>(grid->model())->findRow("交易ID", "T000001"), 0));
    child<QPushButton>(main.get(), "btnFindSpmx")->click();
    QVERIFY(f.modals().finished());
    // The count of statements from the 18 searches and the cart sale, taken before the
    // every-record pass adds its own.
    const int checked = statements.size();

    // Every record: the first page and the totals of each table.
    for (const RecordKind kind : kKinds) {
        const PageNames& p = pageNames(kind);
        child<QAction>(main.get(), p.menu)->trigger();
        child<QRadioButton>(main.get(), QString(p.matchGroup) + "_Mh")->click();
        child<QPushButton>(main.get(), p.query)->click();
    }
    // Recording stops here so the plan queries run by fullScans and readsIndexesAlone are not
    // themselves checked.
    f.db().setStatementObserver({});
    // 3 kinds × 3 columns × 2 modes = 18 searches.
    QCOMPARE(searches, 18);
    // More than four statements per search: list, total, sums, further pages, sorted page and
    // export.
    QVERIFY(checked > 18 * 4);
    QVERIFY(f.messages().texts().isEmpty());
    const QStringList tables{"DealJlb", "ChargeJlb", "BonusDhb", "DealMxb", "Member"};
    // Returns every recorded statement whose plan scans one of these tables in full; each one is
    // printed if the check fails.
    const QStringList scans = fullScans(f.db(), statements, tables);
    QVERIFY2(scans.isEmpty(), qPrintable(scans.join('\n')));
    // The totals from the indexes alone. The server's planner rightly reads a test's few records
    // from the table where a search finds nearly all of them (every card here starts with 80).
    if (onServer())
        return;
    int sums = 0;
    // Only statements starting with "select sum(" count as totals; each must be answered from
    // index entries without reading table rows.
    for (const QString& statement : statements) {
        if (!statement.startsWith("select sum("))
            continue;
        ++sums;
        QVERIFY2(readsIndexesAlone(f.db(), statement),
                 qPrintable(statement + "\n  " + queryPlan(f.db(), statement)));
    }
    // Each of the 18 searches reads its totals at least once, so there are at least 18 sums.
    QVERIFY(sums >= 18);
}

// A member whose surname has another reading is found under it too, in every record table.
void TestRecordSearch::initialsFindEveryReadingOfASurname() {
    searched_.reset();
    Fixture f;
    // The first member's stored initials are "dtf", yet "st", "d" and an upper-case exact "STF"
    // must all find it; "sd" finds only the second member, and "dd" finds no one.
    addMember(f.db(), "0201", "单田芳", "dtf");
    addMember(f.db(), "0202", "孙单", "sd");
    for (const char* card : {"0201", "0202"}) {
        addRow(f.db(), "DealJlb", {{"交易ID", QString("S") + card}, {"会员卡号", card}});
        addRow(f.db(), "ChargeJlb", {{"会员卡号", card}, {"充值金额", 5}});
        addRow(f.db(), "BonusDhb", {{"会员卡号", card}, {"积分", 2}});
    }
    for (const RecordKind kind : kKinds)
        for (const auto& [match, text, cards] : {std::tuple{Match::Prefix, "st", QStringList{"0201"}},
                                                 {Match::Prefix, "d", QStringList{"0201"}},
                                                 {Match::Exact, "STF", QStringList{"0201"}},
                                                 {Match::Prefix, "sd", QStringList{"0202"}},
                                                 {Match::Prefix, "dd", QStringList{}}}) {
            // Column 1 is the member's initials.
            auto rows = queries::recordList(f.db(), {kind, 1, match, QString::fromLatin1(text), {}, {}});
            QStringList found;
            // everyRow orders rows by key, so the cards come out in record order, which matches
            // the order of the expected lists.
            for (const QStringList& row : everyRow(*rows))
                found << row.at(0);
            QCOMPARE(found, cards);
            // Totals return a row of sums even when nothing matches, as with "dd", so the result
            // is never empty.
            QCOMPARE(
                queries::recordTotals(f.db(), {kind, 1, match, QString::fromLatin1(text), {}, {}}).isEmpty(),
                false);
        }
}

// A newly created file gets eight search indexes; a file carrying the older version's
// user_version, with four of them dropped, must regain them and the current version when TDM opens
// it.
void TestRecordSearch::fileOfTheVersionBeforeGetsTheIndexes() {
    QTemporaryDir dir;
    const QString path = dir.filePath("shop.db");
    const QString indexes = "select name from sqlite_master where type='index' and name in "
                            "('DealJlb_会员卡号_sums', 'ChargeJlb_会员卡号_sums', 'Member_拼音_会员卡号', "
                            "'Member_姓名_会员卡号', 'BonusDhb_会员卡号_sums', 'DealJlb_交易时间', "
                            "'ChargeJlb_充值时间', 'BonusDhb_兑换时间') order by name";
    // Listed in the order "order by name" returns, since QCOMPARE checks order.
    const QStringList expected{"BonusDhb_会员卡号_sums", "BonusDhb_兑换时间",   "ChargeJlb_会员卡号_sums",
                               "ChargeJlb_充值时间",     "DealJlb_交易时间",    "DealJlb_会员卡号_sums",
                               "Member_姓名_会员卡号",   "Member_拼音_会员卡号"};
    auto names = [&indexes](core::Database& db) {
        QStringList found;
        core::Query(db, indexes).forEachRow([&found](const QVector<QVariant>& r) {
            found << r.at(0).toString();
        });
        return found;
    };
    {
        core::createDatabase(path, Fixture::kKey);
        core::Database db;
        db.open(path, Fixture::kKey);
        QCOMPARE(names(db), expected);
    }
    makeOlderVersion(path, 3,
                     "drop index DealJlb_会员卡号_sums; drop index ChargeJlb_会员卡号_sums; "
                     "drop index Member_拼音_会员卡号; drop index Member_姓名_会员卡号;");
    core::TDM dm(path, Fixture::kKey);
    QCOMPARE(core::Query(dm.db(), "PRAGMA user_version").open().value(0, 0).toInt(), core::kSchemaVersion);
    QCOMPARE(names(dm.db()), expected);
}

// QTEST_MAIN supplies main() and the application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRecordSearch)
#include "tst_recordsearch.moc"
