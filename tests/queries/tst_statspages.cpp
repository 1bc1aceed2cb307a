/*
 * Drives the statistics pages (sales by guide, sales by goods, stock, and the daily sales summary)
 * through the StatsPages fixture. Each test seeds the database with one or more of the add…
 * functions, opens a page through its menu entry, sets fields and clicks, then reads back the
 * grids, total labels, charts and messages. The seed data puts sales on and just past the edges of
 * the March 2026 period the pages open with, so a wrong date bound shows up in the figures.
 * Data-driven tests repeat the same checks across pages, and periodBars checks directly how a
 * period is split into day, month or year bars.
 */
#include "StatsFixture.h"
#include "core/Numbers.h"
#include "queries/StatisticsChart.h"
#include "queries/StockBoundEdit.h"
#include "ui/RecordModel.h"

#include <QAbstractSpinBox>
#include <QCheckBox>

using namespace test;

namespace {

// Sales of March 2026 around the period the pages open with (03-01 … 03-31), with the edges
// just inside and just outside it.
void addGuideSales(core::Database& db) {
    // The guide list offers these names after an empty entry.
    addRow(db, "Dgyb", {{"编号", "00001"}, {"姓名", "张三"}});
    addRow(db, "Dgyb", {{"编号", "00002"}, {"姓名", "李四"}});
    // On the period's first day, so inside it.
    addSale(db, "G1", "2026-03-01", {{"导购员", "张三"}, {"实收金额", 30}});
    // On the period's last day, with a count and no amount: its amount cell shows empty and its
    // count 2.
    addSale(db, "G2", "2026-03-31", {{"导购员", "张三"}, {"扣卡次数", 2}});
    // A day either side of the period, with amounts large enough to show in any total they leak
    // into.
    addSale(db, "G0", "2026-02-28", {{"导购员", "张三"}, {"实收金额", 1000}});
    addSale(db, "G9", "2026-04-01", {{"导购员", "张三"}, {"实收金额", 1000}});
    // A sale with no guide, found through the empty entry and drawn as the first chart bar.
    addSale(db, "N1", "2026-03-15", {{"实收金额", 12.5}});
    // 李四's sale is not listed for 张三, but it still gets its own chart bar.
    addSale(db, "L1", "2026-03-10", {{"导购员", "李四"}, {"实收金额", 20}});
}

// Goods, and the lines of three cart sales: two in the period, one before it; one line's goods
// are no longer in the goods list.
void addGoodsSales(core::Database& db) {
    // Two goods that the searches find by code, name, initials, category or barcode.
    addRow(db, "Spb",
           {{"编码", "A001"}, {"名称", "可乐"}, {"拼音", "kl"}, {"分类名称", "饮料"}, {"条码", "690001"}});
    addRow(db, "Spb",
           {{"编码", "B002"}, {"名称", "薯片"}, {"拼音", "sp"}, {"分类名称", "零食"}, {"条码", "690002"}});
    // The cart sales carry no guide themselves; only W2's line names one.
    addSale(db, "W1", "2026-03-05", {{"交易类型", "商品结算"}});
    addSale(db, "W2", "2026-03-31", {{"交易类型", "商品结算"}});
    addSale(db, "W0", "2026-02-01", {{"交易类型", "商品结算"}});
    // Each line is priced 3.5, which shows as the original price. Its amount is given as is, not
    // worked out from quantity and price.
    const auto line = [&db](const QString& id, const QString& code, const QString& category, double quantity,
                            double amount, const QString& op) {
        addRow(db, "DealMxb",
               {{"交易ID", id},
                {"商品编码", code},
                {"商品名称", code == "B002" ? "薯片" : "可乐"},
                {"分类名称", category},
                {"售价", 3.5},
                {"优惠价", 3},
                {"数量", quantity},
                {"金额", amount},
                {"导购员", id == "W2" ? "张三" : ""},
                {"操作员", op}});
    };
    line("W1", "A001", "饮料", 2, 6, "系统管理员");
    line("W1", "B002", "零食", 1, 5.5, "系统管理员");
    // Z999 has no goods row, and no search lists this line, not even an empty guide search. The
    // totals leave its 40 out.
    line("W1", "Z999", "饮料", 4, 40, "系统管理员");
    line("W2", "A001", "饮料", 1, 3, "店员");
    // Before the period, so its 9 units never count.
    line("W0", "A001", "饮料", 9, 27, "系统管理员");
}

// With the opening bounds 0 and 50, S2, S3 and S4 fall inside with both ends included; S1 and S5
// lie just outside.
void addStock(core::Database& db) {
    const QList<QPair<QString, double>> stock{{"S1", -100}, {"S2", 0}, {"S3", 25.5}, {"S4", 50}, {"S5", 51}};
    for (const auto& [code, count] : stock)
        addRow(db, "Spb",
               {{"编码", code}, {"名称", "货" + code}, {"拼音", "h" + code.toLower()}, {"库存", count}});
}

// Two operators' sales on the period's first day, one on its last, one before it.
void addSummarySales(core::Database& db) {
    // Day 03-01 comes to 100 + 20 = 120 sold, 40 + 20 = 60 cash and 50 from cards.
    addSale(db, "D1", "2026-03-01",
            {{"操作员", "系统管理员"}, {"应收金额", 100}, {"实收现金", 40}, {"扣卡金额", 50}});
    addSale(db, "D2", "2026-03-01", {{"操作员", "店员"}, {"应收金额", 20}, {"实收现金", 20}});
    // A count-only sale, so 03-31 shows 0.00 sold and 3 counts.
    addSale(db, "D3", "2026-03-31", {{"操作员", "店员"}, {"扣卡次数", 3}});
    // Before the period, so its 999 never counts, but its operator still joins the operator list.
    addSale(db, "D0", "2026-02-28", {{"操作员", "收银"}, {"应收金额", 999}});
}

// Everything but the summary sales; the summary then lists the days of the guide and goods sales.
void addEverything(core::Database& db) {
    addGuideSales(db);
    addGoodsSales(db);
    addStock(db);
}

queries::StatisticsChart* chart(const StatsPages& p, const QString& name) {
    return child<queries::StatisticsChart>(p.page(), name);
}

// Each bar as label=value with the value in general format, so 30 reads 30 and 12.5 reads 12.5.
QStringList barLabels(const queries::StatisticsChart* c) {
    QStringList labels;
    for (const queries::ChartBar& b : c->bars())
        labels << b.label + "=" + core::formatGeneral(b.value);
    return labels;
}

// Selects all with Ctrl+A and deletes it before typing, so the new text replaces the old and goes
// through the field's own input filtering.
void retype(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    typeText(field, text);
}

// The text as shown rather than the value, so a text that is no number can still be compared.
QString boundText(const StatsPages& p, const QString& name) {
    return child<QAbstractSpinBox>(p.page(), name)->text();
}

} // namespace

class TestStatsPages : public QObject {
    Q_OBJECT
private slots:
    void guideSalesOfThePeriod();
    void guideEmptyEntryListsSalesWithoutGuide();
    void nothingFoundClearsTotals_data();
    void nothingFoundClearsTotals();
    void goodsSales_data();
    void goodsSales();
    void stockRangeWithSpinButtons();
    void stockBoundThatIsNoNumber_data();
    void stockBoundThatIsNoNumber();
    void stockTextSearch();
    void stockRunningLowOnly();
    void salesSummaryAllAndOneOperator();
    void operatorListRebuiltAtOpening();
    void exportGuards_data();
    void exportGuards();
    void summaryExportNeedsRows();
    void enterRunsFromTheKeyboard_data();
    void enterRunsFromTheKeyboard();
    void periodBars_data();
    void periodBars();
};

void TestStatsPages::guideSalesOfThePeriod() {
    StatsPages p(addGuideSales);
    p.open("mniDgXsTj");
    // Opened twice: the second opening must leave the same dates, choices and empty selection.
    p.open("mniDgXsTj");
    QCOMPARE(child<QDateEdit>(p.page(), "DgXsTj_Dt1")->date(), QDate(2026, 3, 1));
    QCOMPARE(child<QDateEdit>(p.page(), "DgXsTj_Dt2")->date(), QDate(2026, 3, 31));
    QCOMPARE(p.choices("DgXsTj_CbList"), (QStringList{"", "张三", "李四"}));
    QCOMPARE(child<QComboBox>(p.page(), "DgXsTj_CbList")->currentIndex(), -1);
    QCOMPARE(p.titles("Dbg_DgXsTJ"), (QStringList{"导购员", "交易ID", "消费金额", "消费次数", "消费时间"}));

    // Index 1 is 张三: only G1 and G2, not G0 or G9 a day outside.
    p.choose("DgXsTj_CbList", 1);
    p.click("Btn_DgXsTj");
    QCOMPARE(p.f.messages().texts(), QStringList{});
    QCOMPARE(p.shown("Dbg_DgXsTJ", 1), (QStringList{"G1", "G2"}));
    // Zero amounts and counts show as empty cells.
    QCOMPARE(p.shown("Dbg_DgXsTJ", 2), (QStringList{"￥30.00", ""}));
    QCOMPARE(p.shown("Dbg_DgXsTJ", 3), (QStringList{"", "2"}));
    QCOMPARE(p.shown("Dbg_DgXsTJ", 4), (QStringList{"2026-03-01 12:00:00", "2026-03-31 12:00:00"}));
    // The totals come from G1 and G2 alone: 30 and 2.
    QCOMPARE(p.text("DgXsTj_Zje"), QString("￥30.00"));
    QCOMPARE(p.text("DgxsTj_Zcs"), QString("2"));

    // Every guide of the period in the chart, the chosen one standing out.
    const auto* c = chart(p, "ChtDgXsTj");
    // One bar per guide of the period with its amount, the sales without a guide first; the 1000s
    // outside the period are absent.
    QCOMPARE(barLabels(c), (QStringList{"（无导购员）=12.5", "张三=30", "李四=20"}));
    // The chosen guide, 张三, is bar 1.
    QCOMPARE(c->highlighted(), 1);
    QVERIFY(c->title().contains("2026-03-01 到 2026-03-31"));

    // Opening the page again resets it.
    p.open("mniDgXsTj");
    QVERIFY(!child<QTableView>(p.page(), "Dbg_DgXsTJ")->model()->rowCount());
    QCOMPARE(p.text("DgXsTj_Zje"), QString());
    QVERIFY(chart(p, "ChtDgXsTj")->bars().isEmpty());
}

void TestStatsPages::guideEmptyEntryListsSalesWithoutGuide() {
    StatsPages p(addGuideSales);
    p.open("mniDgXsTj");
    // No choice (−1) and the empty entry (0) both list only N1, the sale without a guide. The
    // count total is 0 since N1 has no count, and the chart marks the no-guide bar.
    for (int entry : {-1, 0}) {
        p.choose("DgXsTj_CbList", entry);
        p.click("Btn_DgXsTj");
        QCOMPARE(p.shown("Dbg_DgXsTJ", 1), QStringList{"N1"});
        QCOMPARE(p.text("DgXsTj_Zje"), QString("￥12.50"));
        QCOMPARE(p.text("DgxsTj_Zcs"), QString("0"));
        QCOMPARE(chart(p, "ChtDgXsTj")->highlighted(), 0);
    }
}

void TestStatsPages::nothingFoundClearsTotals_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<QString>("message");
    // Each page with its date fields, run button, total labels, and the message it shows when
    // nothing is found; the goods page words its message differently.
    QTest::newRow("guides") << "mniDgXsTj"
                            << "DgXsTj_Dt1"
                            << "DgXsTj_Dt2"
                            << "Btn_DgXsTj" << QStringList{"DgXsTj_Zje", "DgxsTj_Zcs"}
                            << "没有查询到指定的记录 ！";
    QTest::newRow("goods") << "mniSpXsTj"
                           << "SpXS_Dt1"
                           << "SpXS_Dt2"
                           << "Btn_SpXSTj2" << QStringList{"SpXS_Zje", "SpXS_ZSL"}
                           << "没有查询到指定条件的记录 ！";
    QTest::newRow("summary") << "mniXshz"
                             << "DtXshz1"
                             << "DtXshz2"
                             << "Btn_Xshz"
                             << QStringList{"Xshz_xsje", "Xshz_Ssxj", "Xshz_KidJe", "Xshz_KXfcs"}
                             << "没有查询到指定的记录 ！";
}

void TestStatsPages::nothingFoundClearsTotals() {
    QFETCH(QString, menu);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, run);
    QFETCH(QStringList, totals);
    QFETCH(QString, message);
    // All three kinds of sales, so each page finds something in its opening period.
    StatsPages p([](core::Database& db) {
        addGuideSales(db);
        addGoodsSales(db);
        addSummarySales(db);
    });
    p.open(menu);
    // The guide page needs a guide chosen; 张三 has sales in the period.
    if (menu == "mniDgXsTj")
        p.choose("DgXsTj_CbList", 1);
    p.click(run);
    QCOMPARE(p.f.messages().texts(), QStringList{});
    // The first run fills every total; the summary's count total alone is let off.
    for (const QString& t : totals)
        QVERIFY2(!p.text(t).isEmpty() || t == "Xshz_KXfcs", qPrintable(t));

    // A period whose first day is after its last finds nothing.
    p.setDates(from, to, QDate(2026, 3, 31), QDate(2026, 3, 30));
    p.click(run);
    // Finding nothing shows a question captioned 提示 and empties every total rather than leaving
    // the first run's.
    QCOMPARE(p.f.messages().texts(), QStringList{message});
    QCOMPARE(p.f.messages().shown().first().caption, QString("提示"));
    QCOMPARE(p.f.messages().shown().first().icon, ui::Icon::Question);
    for (const QString& t : totals)
        QCOMPARE(p.text(t), QString());
}

void TestStatsPages::goodsSales_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines"); // sale and goods code
    QTest::addColumn<QStringList>("totals");
    // Matching is by prefix, regardless of case. a0 finds A001 in W1 and W2: 2 + 1 = 3 units and 6
    // + 3 = 9.00. W0's A001 lies before the period.
    QTest::newRow("code") << 0 << "a0" << QStringList{"W1 A001", "W2 A001"} << QStringList{"￥9.00", "3"};
    QTest::newRow("name") << 1 << "薯" << QStringList{"W1 B002"} << QStringList{"￥5.50", "1"};
    // S matches 薯片's initials sp, again regardless of case.
    QTest::newRow("initials of the goods")
        << 2 << "S" << QStringList{"W1 B002"} << QStringList{"￥5.50", "1"};
    QTest::newRow("category") << 3 << "饮" << QStringList{"W1 A001", "W2 A001"} << QStringList{"￥9.00", "3"};
    QTest::newRow("barcode") << 4 << "690002" << QStringList{"W1 B002"} << QStringList{"￥5.50", "1"};
    // An empty text in the guide column lists every line whose goods exist: 6 + 5.5 + 3 = 14.50
    // over 2 + 1 + 1 units.
    QTest::newRow("any guide") << 5 << "" << QStringList{"W1 A001", "W1 B002", "W2 A001"}
                               << QStringList{"￥14.50", "4"};
    QTest::newRow("operator") << 6 << "店" << QStringList{"W2 A001"} << QStringList{"￥3.00", "1"};
    // 乐 is inside 可乐 but does not start it, so nothing is found, the totals stay empty and the
    // nothing-found message shows.
    QTest::newRow("a prefix, not a part") << 1 << "乐" << QStringList{} << QStringList{"", ""};
}

void TestStatsPages::goodsSales() {
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, totals);
    StatsPages p(addGoodsSales);
    p.open("mniSpXsTj");
    // The column list opens on its first entry, the goods code.
    QCOMPARE(child<QComboBox>(p.page(), "SpXS_CbList")->currentIndex(), 0);
    QCOMPARE(p.titles("Dbg_SpXS"),
             (QStringList{"交易ID", "商品编码", "商品名称", "分类名称", "原始价格", "销售价格", "销售数量",
                          "总金额", "销售时间", "导购员", "操作员"}));
    p.choose("SpXS_CbList", column);
    typeText(child<QLineEdit>(p.page(), "SpXS_Spmc"), text);
    // Enter in the search field runs the search.
    QTest::keyClick(child<QLineEdit>(p.page(), "SpXS_Spmc"), Qt::Key_Return);

    QStringList found;
    const QStringList ids = p.shown("Dbg_SpXS", 0), codes = p.shown("Dbg_SpXS", 1);
    for (int i = 0; i < ids.size(); ++i)
        found << ids.at(i) + " " + codes.at(i);
    QCOMPARE(found, lines);
    QCOMPARE((QStringList{p.text("SpXS_Zje"), p.text("SpXS_ZSL")}), totals);
    QCOMPARE(p.f.messages().texts(),
             lines.isEmpty() ? QStringList{"没有查询到指定条件的记录 ！"} : QStringList{});
    // Column 4, the original price, shows the line's 3.5.
    if (!lines.isEmpty())
        QCOMPARE(p.shown("Dbg_SpXS", 4).first(), QString("￥3.50"));
}

void TestStatsPages::stockRangeWithSpinButtons() {
    StatsPages p(addStock);
    p.open("mniKcTj");
    // The bounds open at 0 and 50.
    QCOMPARE(boundText(p, "KcTj_Edt1"), QString("0"));
    QCOMPARE(boundText(p, "Kctj_edt2"), QString("50"));
    QCOMPARE(p.titles("Dbg_Kctj"), (QStringList{"商品编码", "商品名称", "单位", "商品分类", "商品售价",
                                                "库存数量", "库存下限", "商品条码", "备注说明"}));
    p.click("Btn_KcTJ");
    // Both bounds are inclusive: S2 at 0 and S4 at 50 are in; S1 and S5 are out.
    QCOMPARE(p.shown("Dbg_Kctj", 0), (QStringList{"S2", "S3", "S4"}));
    QCOMPARE(p.shown("Dbg_Kctj", 5), (QStringList{"0", "25.5", "50"}));
    QCOMPARE(p.f.messages().texts(), QStringList{});

    // Down to -100 with the spin buttons' key, and no further.
    auto* low = child<QAbstractSpinBox>(p.page(), "KcTj_Edt1");
    low->setFocus();
    // 100 presses take 0 to −100; the 101st must leave it there, so −100 is the floor.
    for (int i = 0; i < 101; ++i)
        QTest::keyClick(low, Qt::Key_Down);
    QCOMPARE(low->text(), QString("-100"));
    p.click("Btn_KcTJ");
    QCOMPARE(p.shown("Dbg_Kctj", 0), (QStringList{"S1", "S2", "S3", "S4"}));

    // Only digits, "-" and "." are typed.
    retype(low, "a5x.");
    // Letters are dropped as they are typed, leaving 5. as it stands.
    QCOMPARE(low->text(), QString("5."));
    low->stepBy(1);
    // One step up from 5. gives 6.
    QCOMPARE(low->text(), QString("6"));
}

void TestStatsPages::stockBoundThatIsNoNumber_data() {
    QTest::addColumn<QString>("typed");
    // Texts the field accepts while typing but that are no number.
    QTest::newRow("empty") << "";
    QTest::newRow("a lone minus sign") << "-";
    QTest::newRow("two points") << "1.2.3";
}

void TestStatsPages::stockBoundThatIsNoNumber() {
    QFETCH(QString, typed);
    StatsPages p(addStock);
    p.open("mniKcTj");
    retype(child<QAbstractSpinBox>(p.page(), "Kctj_edt2"), typed);
    // The field keeps the text exactly as typed.
    QCOMPARE(boundText(p, "Kctj_edt2"), typed);
    p.click("Btn_KcTJ");
    // Running shows a single error naming the text (for the empty case, '') and leaves the grid
    // empty.
    QCOMPARE(p.f.messages().shown().size(), 1);
    QCOMPARE(p.f.messages().shown().first().icon, ui::Icon::Error);
    QCOMPARE(p.f.messages().lastText(), QString("'%1' 不是有效的数值").arg(typed));
    QVERIFY(!child<QTableView>(p.page(), "Dbg_Kctj")->model()->rowCount());
}

void TestStatsPages::stockTextSearch() {
    StatsPages p(addStock);
    p.open("mniKcTj");
    auto* search = child<QLineEdit>(p.page(), "KcTj_Spmc");
    // The bounds play no part in the search.
    retype(child<QAbstractSpinBox>(p.page(), "Kctj_edt2"), "1");
    // Column 2 is the initials: HS matches hs1 to hs5 regardless of case, so all five show even
    // with the upper bound at 1.
    p.choose("KcTj_CbList", 2);
    typeText(search, "HS");
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(p.shown("Dbg_Kctj", 0), (QStringList{"S1", "S2", "S3", "S4", "S5"}));
    // Column 1 is the name; 货S3 matches only S3.
    p.choose("KcTj_CbList", 1);
    search->clear();
    typeText(search, "货S3");
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(p.shown("Dbg_Kctj", 0), QStringList{"S3"});
    QCOMPARE(p.f.messages().texts(), QStringList{});
    // A text that nothing starts with empties the grid and shows the nothing-found message.
    search->setText("X");
    p.click("Btn_KcTj2");
    QCOMPARE(p.f.messages().texts(), QStringList{"没有查询到指定条件的记录 ！"});
    QCOMPARE(p.shown("Dbg_Kctj", 0), QStringList{});
}

// With the box ticked both statistics list only the goods at or below their reorder level
// (S1 below, S3 at it; S4 above it; S2 and S5 have none); opening the page unticks it.
void TestStatsPages::stockRunningLowOnly() {
    StatsPages p([](core::Database& db) {
        addStock(db);
        // S1 at −100 is below its level of 1, S3 at 25.5 equals its level, and S4 at 50 is above
        // 49.5; S2 and S5 keep no level.
        for (const auto& [code, level] : {std::pair{"S1", 1.0}, {"S3", 25.5}, {"S4", 49.5}})
            core::Query(db, "update Spb set 库存下限=:l where 编码=:c")
                .bind(":l", level)
                .bind(":c", code)
                .exec();
    });
    p.open("mniKcTj");
    auto* box = child<QCheckBox>(p.page(), "KcTj_ChkXx");
    QCOMPARE(box->text(), QString("只看库存低于或等于库存下限的商品"));
    QVERIFY(!box->isChecked());
    // Bounds wide enough for all five, so only the box narrows the list.
    retype(child<QAbstractSpinBox>(p.page(), "KcTj_Edt1"), "-100");
    retype(child<QAbstractSpinBox>(p.page(), "Kctj_edt2"), "500");
    p.click("Btn_KcTJ");
    QCOMPARE(p.shown("Dbg_Kctj", 0), (QStringList{"S1", "S2", "S3", "S4", "S5"}));
    box->click();
    p.click("Btn_KcTJ");
    QCOMPARE(p.shown("Dbg_Kctj", 0), (QStringList{"S1", "S3"}));
    // Each with its level; no level shows nothing.
    QCOMPARE(p.shown("Dbg_Kctj", 6), (QStringList{"1", "25.5"}));
    // Within the bounds still.
    retype(child<QAbstractSpinBox>(p.page(), "KcTj_Edt1"), "0");
    // Raising the lower bound to 0 drops S1 at −100, leaving S3.
    p.click("Btn_KcTJ");
    QCOMPARE(p.shown("Dbg_Kctj", 0), QStringList{"S3"});

    auto* search = child<QLineEdit>(p.page(), "KcTj_Spmc");
    p.choose("KcTj_CbList", 2);
    typeText(search, "h");
    QTest::keyClick(search, Qt::Key_Return);
    // The search ignores the bounds, so S1 comes back beside S3.
    QCOMPARE(p.shown("Dbg_Kctj", 0), (QStringList{"S1", "S3"}));
    box->click();
    // Unticked, the same search lists all five again.
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(p.shown("Dbg_Kctj", 0), (QStringList{"S1", "S2", "S3", "S4", "S5"}));
    QCOMPARE(p.f.messages().texts(), QStringList{});

    box->click();
    // Leaving the page and opening it again is what unticks the box.
    p.main->setCurrentPage(shell::Page::Home);
    p.open("mniKcTj");
    QVERIFY(!box->isChecked());
}

void TestStatsPages::salesSummaryAllAndOneOperator() {
    StatsPages p(addSummarySales);
    p.open("mniXshz");
    QCOMPARE(p.titles("Dbg_Xshz"),
             (QStringList{"日期", "销售金额", "实收现金", "扣除卡内金额", "扣除卡内消费次数"}));
    p.click("Btn_Xshz");
    // Only days with sales are listed; D0's 02-28 is outside.
    QCOMPARE(p.shown("Dbg_Xshz", 0), (QStringList{"2026-03-01", "2026-03-31"}));
    // 03-01 sold 100 + 20; 03-31 has only a count.
    QCOMPARE(p.shown("Dbg_Xshz", 1), (QStringList{"￥120.00", "￥0.00"}));
    QCOMPARE(p.shown("Dbg_Xshz", 4), (QStringList{"0", "3"}));
    QCOMPARE(
        (QStringList{p.text("Xshz_xsje"), p.text("Xshz_Ssxj"), p.text("Xshz_KidJe"), p.text("Xshz_KXfcs")}),
        (QStringList{"￥120.00", "￥60.00", "￥50.00", "3"}));
    // A bar for every day of the period, the days without sales at 0.
    const auto* c = chart(p, "ChtXshz");
    // March has 31 days, so 31 bars.
    QCOMPARE(c->bars().size(), 31);
    QCOMPARE(barLabels(c).first(), QString("03-01=120"));
    QCOMPARE(barLabels(c).at(1), QString("03-02=0"));
    QVERIFY(c->title().startsWith("每日销售金额"));

    // The operator is found by its text rather than a fixed index.
    p.choose("Xshz_CzyList", p.choices("Xshz_CzyList").indexOf("店员"));
    p.click("Btn_Xshz");
    // Only D2 on 03-01 and D3 on 03-31 remain. The card total falls to 0.00 because D1 was the
    // system administrator's.
    QCOMPARE(p.shown("Dbg_Xshz", 1), (QStringList{"￥20.00", "￥0.00"}));
    QCOMPARE(
        (QStringList{p.text("Xshz_xsje"), p.text("Xshz_Ssxj"), p.text("Xshz_KidJe"), p.text("Xshz_KXfcs")}),
        (QStringList{"￥20.00", "￥20.00", "￥0.00", "3"}));
    QCOMPARE(barLabels(c).first(), QString("03-01=20"));
    QCOMPARE(p.f.messages().texts(), QStringList{});
}

void TestStatsPages::operatorListRebuiltAtOpening() {
    StatsPages p(addSummarySales);
    p.open("mniXshz");
    p.open("mniXshz");
    // An empty entry, then every operator with sales, including 收银 whose only sale lies before the
    // period; nothing is chosen.
    QCOMPARE(p.choices("Xshz_CzyList"), (QStringList{"", "店员", "收银", "系统管理员"}));
    QCOMPARE(child<QComboBox>(p.page(), "Xshz_CzyList")->currentIndex(), -1);
    // A sale added while the page is open shows in the list only after the page is opened again.
    addSale(p.f.db(), "D4", "2026-03-02", {{"操作员", "夜班"}});
    p.open("mniXshz");
    QCOMPARE(p.choices("Xshz_CzyList"), (QStringList{"", "夜班", "店员", "收银", "系统管理员"}));
}

void TestStatsPages::exportGuards_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("exportButton");
    QTest::addColumn<int>("permission");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("firstTitle");
    // Each page's run and export buttons, the right the refusal names, the grid and its first
    // title; the two stock runs share one export button.
    QTest::newRow("guides") << "mniDgXsTj"
                            << "Btn_DgXsTj"
                            << "Btn_DgXsTjDc" << 54 << "Dbg_DgXsTJ"
                            << "导购员";
    QTest::newRow("goods") << "mniSpXsTj"
                           << "Btn_SpXSTj2"
                           << "btn_SpXSDc" << 55 << "Dbg_SpXS"
                           << "交易ID";
    QTest::newRow("stock range") << "mniKcTj"
                                 << "Btn_KcTJ"
                                 << "Btn_KctjDC" << 56 << "Dbg_Kctj"
                                 << "商品编码";
    QTest::newRow("stock search") << "mniKcTj"
                                  << "Btn_KcTj2"
                                  << "Btn_KctjDC" << 56 << "Dbg_Kctj"
                                  << "商品编码";
    QTest::newRow("summary") << "mniXshz"
                             << "Btn_Xshz"
                             << "Btn_XshzDc" << 57 << "Dbg_Xshz"
                             << "日期";
}

void TestStatsPages::exportGuards() {
    QFETCH(QString, menu);
    QFETCH(QString, run);
    QFETCH(QString, exportButton);
    QFETCH(int, permission);
    QFETCH(QString, grid);
    QFETCH(QString, firstTitle);
    const auto fill = [](core::Database& db) {
        // Every kind of data, so each page's statistic finds rows.
        addEverything(db);
        addSummarySales(db);
    };
    const auto runStatistic = [&](StatsPages& p) {
        p.open(menu);
        if (menu == "mniDgXsTj")
            p.choose("DgXsTj_CbList", 1);
        p.click(run);
    };

    {
        // Before any statistic ran, and when the operator may not export.
        StatsPages p(fill, {permission});
        // Export before any run reports an empty list with no icon; the empty list is reported
        // ahead of the missing right.
        p.open(menu);
        p.click(exportButton);
        QCOMPARE(p.f.messages().texts(), QStringList{"列表中没有要导出的记录。"});
        QCOMPARE(p.f.messages().shown().first().icon, ui::Icon::None);
        p.f.messages().clear();
        // After a run there are rows, so the missing right is what refuses the export.
        runStatistic(p);
        p.f.messages().clear();
        p.click(exportButton);
        QCOMPARE(p.f.messages().texts(),
                 QStringList{QString("你没有进行此操作的权限,权限标识%1,请与管理员联系 ！").arg(permission)});
    }
    {
        // No exporter plugged in, then one: it gets the grid shown and the same rows, read afresh.
        StatsPages p(fill);
        runStatistic(p);
        p.f.messages().clear();
        p.click(exportButton);
        // With no exporter set, the page says export is not yet available.
        QCOMPARE(p.f.messages().texts(), QStringList{"导出功能尚未提供。"});
        QStringList titles;
        int exportedRows = -1;
        shell::Subsystems::setListExporter(
            [&](const ui::RecordModel& shown, std::unique_ptr<core::ListSource> rows, QWidget*) {
                for (const ui::Column& c : shown.columnList())
                    titles << c.title;
                // Up to 1000 rows covers everything this data gives any page.
                exportedRows = rows->next(1000).rowCount();
            });
        p.click(exportButton);
        QCOMPARE(titles, p.titles(grid));
        QCOMPARE(titles.value(0), firstTitle);
        QVERIFY(exportedRows > 0);
        // The exporter reads the rows again through its source and gets as many as the grid shows.
        QCOMPARE(exportedRows, p.shown(grid, 0).size());
        // The export through the exporter adds no message; only the earlier one remains.
        QCOMPARE(p.f.messages().texts(), QStringList{"导出功能尚未提供。"});
    }
}

void TestStatsPages::summaryExportNeedsRows() {
    // No seed, so every statistic finds nothing.
    StatsPages p;
    bool exported = false;
    shell::Subsystems::setListExporter(
        [&](const ui::RecordModel&, std::unique_ptr<core::ListSource>, QWidget*) { exported = true; });
    p.open("mniXshz");
    p.click("Btn_Xshz");
    // Clears the nothing-found message of the run.
    p.f.messages().clear();
    p.click("Btn_XshzDc");
    // The summary refuses to export an empty list before it reaches the exporter.
    QCOMPARE(p.f.messages().texts(), QStringList{"列表中没有要导出的记录。"});
    // The other pages hand a list without rows to the exporter.
    p.open("mniDgXsTj");
    p.click("Btn_DgXsTj");
    p.click("Btn_DgXsTjDc");
    QVERIFY(exported);
}

void TestStatsPages::enterRunsFromTheKeyboard_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("start");    // empty: where the opening puts the focus
    QTest::addColumn<QStringList>("path"); // the focus after each Enter; the last Enter runs
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("rows"); // first column
    // With no guide chosen the guide page lists the sales without one: N1, W1 and W2 (W2's guide
    // is only on its line), so three empty guide cells.
    QTest::newRow("guides") << "mniDgXsTj"
                            << "" << QStringList{"DgXsTj_Dt1", "DgXsTj_Dt2", "DgXsTj_CbList", "Btn_DgXsTj"}
                            << "Dbg_DgXsTJ" << QStringList{"", "", ""};
    // W1 has two lines whose goods exist and W2 one; the Z999 line is left out.
    QTest::newRow("goods") << "mniSpXsTj"
                           << "" << QStringList{"SpXS_Spmc"} << "Dbg_SpXS" << QStringList{"W1", "W1", "W2"};
    QTest::newRow("goods, from the column list") << "mniSpXsTj"
                                                 << "SpXS_CbList" << QStringList{"SpXS_CbList", "SpXS_Spmc"}
                                                 << "Dbg_SpXS" << QStringList{"W1", "W1", "W2"};
    // A001 and B002, added with no stock, are listed within 0 to 50 along with S2 to S4.
    QTest::newRow("stock bounds") << "mniKcTj"
                                  << "KcTj_Edt1" << QStringList{"KcTj_Edt1", "Kctj_edt2", "Btn_KcTJ"}
                                  << "Dbg_Kctj" << QStringList{"A001", "B002", "S2", "S3", "S4"};
    QTest::newRow("stock search") << "mniKcTj"
                                  << "" << QStringList{"KcTj_Spmc"} << "Dbg_Kctj"
                                  << QStringList{"A001", "B002", "S1", "S2", "S3", "S4", "S5"};
    // One row per day with sales in March: G1 on 03-01, W1 on 03-05, L1 on 03-10, N1 on 03-15, and
    // G2 and W2 on 03-31.
    QTest::newRow("summary") << "mniXshz"
                             << "" << QStringList{"DtXshz1", "DtXshz2", "Xshz_CzyList", "Btn_Xshz"}
                             << "Dbg_Xshz"
                             << QStringList{"2026-03-01", "2026-03-05", "2026-03-10", "2026-03-15",
                                            "2026-03-31"};
}

void TestStatsPages::enterRunsFromTheKeyboard() {
    QFETCH(QString, menu);
    QFETCH(QString, start);
    QFETCH(QStringList, path);
    QFETCH(QString, grid);
    QFETCH(QStringList, rows);
    StatsPages p(addEverything);
    p.main->show();
    // The window is shown and made active so that focus and key clicks reach the page's widgets.
    QApplication::setActiveWindow(p.main.get());
    p.open(menu);
    if (!start.isEmpty())
        child<QWidget>(p.page(), start)->setFocus();
    for (int i = 0; i < path.size(); ++i) {
        // Before each Enter the focus must be on the next widget of the path; the Enter on the
        // last one runs the statistic.
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(p.page(), path.at(i)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(p.shown(grid, 0), rows);
    QCOMPARE(p.f.messages().texts(), QStringList{});
}

void TestStatsPages::periodBars_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QStringList>("bars");
    // Up to 62 days, each day gets a bar, the empty ones at 0.
    QTest::newRow("days, the empty ones at 0")
        << QDate(2026, 2, 27) << QDate(2026, 3, 2) << QStringList{"2026-02-28=5", "2026-03-02=1.5"}
        << QStringList{"02-27=0", "02-28=5", "03-01=0", "03-02=1.5"};
    // 01-01 to 03-03 is 31 + 28 + 3 = 62 days, still one bar a day.
    QTest::newRow("62 days are days")
        << QDate(2026, 1, 1) << QDate(2026, 3, 3) << QStringList{} << QStringList{"01-01=0", "…", "03-03=0"};
    // One more day, 63, switches to months: January's 1 + 2 = 3, February 0.
    QTest::newRow("63 days are months") << QDate(2026, 1, 1) << QDate(2026, 3, 4)
                                        << QStringList{"2026-01-05=1", "2026-01-31=2", "2026-03-04=4"}
                                        << QStringList{"2026-01=3", "2026-02=0", "2026-03=4"};
    // December 2020 to March 2026 spans 64 months, more than 62, so the bars are years, the empty
    // ones at 0.
    QTest::newRow("more than 62 months are years")
        << QDate(2020, 12, 31) << QDate(2026, 3, 1) << QStringList{"2020-12-31=1", "2026-01-01=2"}
        << QStringList{"2020=1", "2021=0", "2022=0", "2023=0", "2024=0", "2025=0", "2026=2"};
    // Reversed ends give no bars.
    QTest::newRow("a period that ends before it starts")
        << QDate(2026, 3, 2) << QDate(2026, 3, 1) << QStringList{} << QStringList{};
}

void TestStatsPages::periodBars() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, days);
    QFETCH(QStringList, bars);
    QVector<queries::ChartBar> rows;
    for (const QString& d : days)
        rows.append({d.section('=', 0, 0), core::toNumber(d.section('=', 1))});
    QStringList got;
    for (const queries::ChartBar& b : queries::periodBars(from, to, rows).bars)
        got << b.label + "=" + core::formatGeneral(b.value);
    // For the rows marked with …, only the bar count and the first and last bars are compared.
    if (bars.contains("…")) {
        // Only the ends and the count.
        QCOMPARE(got.size(), int(from.daysTo(to) + 1));
        got = QStringList{got.first(), "…", got.last()};
    }
    QCOMPARE(got, bars);
}

QTEST_MAIN(TestStatsPages)
#include "tst_statspages.moc"
