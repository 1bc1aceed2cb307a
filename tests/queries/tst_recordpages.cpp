// The three record pages as an operator uses them: opening, searching, the list, the totals, a
// cart sale's goods lines and the export.
#include "RecordFixture.h"
#include "consumption/Install.h"
#include "core/Permissions.h"
#include "queries/TFrm_RecordPage.h"
#include "shell/TFrm_Main.h"
#include "ui/RecordModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace test;
using queries::RecordKind;

// Registers RecordKind with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(queries::RecordKind)

namespace {

// Four members; sales of each kind, one of them without a card, one on a card written in other
// letter case than its member's; recharges and conversions, some on a card without a member.
void addRecords(core::Database& db) {
    // 8001 and 8002 share the initials zs and the name prefix 张, so a prefix search on either of
    // those columns returns both, newest sale first.
    addMember(db, "8001", "张三", "zs");
    addMember(db, "8002", "张思", "zs");
    addMember(db, "9001", "李四", "ls");
    // This card is in upper case while sale S5 is recorded on a100; the query rows that expect
    // a100 for the prefix "A" rely on this pair.
    addMember(db, "A100", "Alice", "alice");
    // One entry per sale, with fields mapping one to one onto the DealJlb columns written in the
    // loop below. S3 is a sale of uses with every money field zero. S4's card names no member, so
    // it must never appear in any list or total.
    const struct {
        const char *id, *card, *kind, *time;
        double due, paid, cash, discount, fromCard;
        int points, uses;
    } sales[] = {{"S1", "8001", "手工结算", "2024-03-01 10:00:00", 100, 88, 8, 12, 80, 88, 0},
                 {"S2", "8002", "商品结算", "2024-03-02 11:30:00", 50.5, 50.5, 0, 0, 50.5, 50, 0},
                 {"S3", "9001", "次数结算", "2024-03-03 09:15:00", 0, 0, 0, 0, 0, 0, 2},
                 {"S4", "无卡会员消费", "手工结算", "2024-03-03 10:00:00", 30, 30, 30, 0, 0, 0, 0},
                 {"S5", "a100", "手工结算", "2024-03-04 16:45:00", 20, 20, 20, 0, 0, 20, 0}};
    // 交易日期 takes the first ten characters of the time, the date alone: 2024-03-01 for S1.
    for (const auto& s : sales)
        addRow(db, "DealJlb",
               {{"交易ID", s.id},
                {"会员卡号", s.card},
                {"交易类型", s.kind},
                {"交易时间", s.time},
                {"交易日期", QString(s.time).left(10)},
                {"应收金额", s.due},
                {"实收金额", s.paid},
                {"实收现金", s.cash},
                {"优惠金额", s.discount},
                {"扣卡金额", s.fromCard},
                {"获得积分", s.points},
                {"扣卡次数", s.uses},
                {"导购员", "小王"},
                {"操作员", "系统管理员"}});
    // Only S2, the cart sale (商品结算), gets lines here; these two names are what the goods-lines
    // dialog must list, in this order.
    addRow(db, "DealMxb",
           {{"交易ID", "S2"}, {"商品编码", "G01"}, {"商品名称", "可乐"}, {"数量", 2}, {"金额", 7}});
    addRow(db, "DealMxb",
           {{"交易ID", "S2"}, {"商品编码", "G02"}, {"商品名称", "薯片"}, {"数量", 1}, {"金额", 43.5}});
    // A line on S1, a manual sale: the saleLines rows expect it never shown, since S1 is refused
    // as not a cart sale.
    addRow(db, "DealMxb", {{"交易ID", "S1"}, {"商品编码", "G03"}, {"商品名称", "别的"}, {"数量", 1}});
    addRow(db, "ChargeJlb",
           {{"会员卡号", "8001"},
            {"充值时间", "2024-03-01 09:00:00"},
            {"充值金额", 100},
            {"积分", 10},
            {"次数", 0},
            {"实收金额", 100},
            {"操作员", "系统管理员"}});
    addRow(db, "ChargeJlb",
           {{"会员卡号", "9001"},
            {"充值时间", "2024-03-02 09:00:00"},
            {"充值金额", 50},
            {"积分", 2.5},
            {"次数", 5},
            {"实收金额", 45},
            {"操作员", "系统管理员"}});
    // Card 7777 has no member and no time; the recharge totals of ￥150.00 rather than ￥1149.00
    // show it is left out.
    addRow(db, "ChargeJlb", {{"会员卡号", "7777"}, {"充值金额", 999}, {"实收金额", 999}});
    addRow(db, "BonusDhb",
           {{"会员卡号", "8002"},
            {"兑换时间", "2024-03-04 12:00:00"},
            {"积分", 200},
            {"金额", 20},
            {"操作员", "系统管理员"}});
    addRow(db, "BonusDhb",
           {{"会员卡号", "9001"}, {"兑换时间", "2024-03-05 12:00:00"}, {"积分", 100}, {"金额", 10}});
    // Also left out: the conversion totals stay at 300 points and ￥30.00.
    addRow(db, "BonusDhb", {{"会员卡号", "7777"}, {"积分", 50}, {"金额", 5}});
}

// A logged-in main window over the records above, with the record pages and the window of a
// cart sale's lines.
struct Pages {
    // Supplies the database, the captured messages and modal dialogs, the permission flags and the
    // login used below.
    Fixture f;
    // The day after the last record: the period a page opens with (thirty days back) holds them.
    FixedClock clock{QDateTime(QDate(2024, 3, 6), QTime(10, 0))};
    RecordPagesInstalled installed;
    // The window returned by loginAs; pages and their controls are found as its children by object
    // name.
    std::unique_ptr<shell::TFrm_Main> main;

    // Any user but 系统管理员 is first added as operator 002 with the listed flags, so openingRefused
    // can log in as a clerk; the administrator is logged in directly with the given password.
    explicit Pages(const QString& user = "系统管理员", const QString& password = "888") {
        consumption::install();
        addRecords(f.db());
        if (user != "系统管理员")
            f.addOperator("002", user, password, 1, {7, 8, 9, 51, 52, 53});
        main = f.loginAs(user, password);
    }
    // Opens a page as the operator does, by triggering its menu action, so the permission check
    // and the page's initialisation run just as they do from the menu.
    void open(RecordKind kind) { child<QAction>(main.get(), pageNames(kind).menu)->trigger(); }
    template <class T> T* get(const QString& name) { return child<T>(main.get(), name); }
    QLineEdit* search(RecordKind kind) { return get<QLineEdit>(pageNames(kind).search); }
    QTableView* grid(RecordKind kind) { return get<QTableView>(pageNames(kind).grid); }
    // The page widget for the kind, cast to TFrm_RecordPage so tests can ask whether its model is
    // open or compare that model with what the exporter received.
    queries::TFrm_RecordPage* page(RecordKind kind) {
        return static_cast<queries::TFrm_RecordPage*>(main->pageContent(pageNames(kind).page));
    }
    // Opens the page and searches as an operator does: column, mode, text, the button.
    void query(RecordKind kind, int column, bool exact, const QString& text) {
        const PageNames& n = pageNames(kind);
        open(kind);
        // Index 0, 1 and 2 are card, initials and name: openingInitialisesThePage checks index 0
        // and keysAndModeLabel checks the other two titles.
        get<QComboBox>(n.columnList)->setCurrentIndex(column);
        // The exact and prefix radio buttons carry the group's name with a _Jq or _Mh suffix;
        // clicking picks the mode as an operator would.
        get<QRadioButton>((QString(n.matchGroup) + (exact ? "_Jq" : "_Mh")))->click();
        typeText(search(kind), text);
        get<QPushButton>(n.query)->click();
    }
    // The text of every cell of a column (by its title), in list order.
    QStringList shown(RecordKind kind, const QString& title = "会员卡号") {
        QAbstractItemModel* m = grid(kind)->model();
        int column = 0;
        // Finds the column by its header title. If no title matches, the loop stops at
        // columnCount, every index is invalid, and each cell reads as an empty string.
        while (column < m->columnCount() && m->headerData(column, Qt::Horizontal).toString() != title)
            ++column;
        QStringList cells;
        for (int r = 0; r < m->rowCount(); ++r)
            cells << m->index(r, column).data().toString();
        return cells;
    }
    // The display text of each cell of row r, left to right, as the grid's model formats it
    // (amounts with ￥, blanks for zeros on sales).
    QStringList row(RecordKind kind, int r) {
        QAbstractItemModel* m = grid(kind)->model();
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        return cells;
    }
    // The period fields are named by recordPageSetup, not by pageNames.
    QDateEdit* from(RecordKind kind) { return get<QDateEdit>(queries::recordPageSetup(kind).fromDate); }
    QDateEdit* to(RecordKind kind) { return get<QDateEdit>(queries::recordPageSetup(kind).toDate); }
    // Texts of the total fields in the order recordPageSetup lists them, which is the order the
    // totals expectations use.
    QStringList totals(RecordKind kind) {
        QStringList texts;
        for (const queries::TotalField& t : queries::recordPageSetup(kind).totals)
            texts << get<QLineEdit>(t.name)->text();
        return texts;
    }
};

// The notice expected whenever a search or period leaves the list without rows.
const QString kNothing = "没有查询到指定的记录 ！";

// The control Tab goes to after w (the parts of a date field are the field's own).
QWidget* nextInTabOrder(QWidget* w) {
    QWidget* next = w->nextInFocusChain();
    // Skips w's own children (the text part of a date edit), widgets that take no Tab focus, and
    // widgets hidden in the window. If the chain comes back round to w, w itself is returned.
    while (next != w && (w->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) ||
                         !next->isVisibleTo(w->window())))
        next = next->nextInFocusChain();
    return next;
}

} // namespace

// Each data-driven slot runs once per row of its table with a fresh Pages, so no row sees another
// row's searches, messages or permission flags.
class TestRecordPages : public QObject {
    Q_OBJECT
private slots:
    void query_data();
    void query();
    void listColumnsAndCells_data();
    void listColumnsAndCells();
    void totals_data();
    void totals();
    void queryWithoutRows_data();
    void queryWithoutRows();
    void openingInitialisesThePage_data();
    void openingInitialisesThePage();
    void openingRefused_data();
    void openingRefused();
    void keysAndModeLabel();
    void saleLines_data();
    void saleLines();
    void exportChecks_data();
    void exportChecks();
    void exportGetsTheListAfreshInTheGridsOrder();
    void period_data();
    void period();
    void periodOpensWithTheLastThirtyDays();
    void periodKeys();
};

// Expected cards are in list order, newest sale first: 8002 (03-02) comes before 8001 (03-01), and
// a100 (03-04) leads the empty search.
void TestRecordPages::query_data() {
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cards");
    const auto sales = RecordKind::Sales;
    QTest::newRow("sales: card prefix") << sales << 0 << false << "8" << QStringList{"8002", "8001"};
    // Card matching ignores letter case: "A" finds the sale recorded on a100.
    QTest::newRow("sales: card prefix ignores case") << sales << 0 << false << "A" << QStringList{"a100"};
    QTest::newRow("sales: card equal") << sales << 0 << true << "8001" << QStringList{"8001"};
    // Exact mode compares the whole text, so "8" alone matches no card.
    QTest::newRow("sales: card equal needs all of it") << sales << 0 << true << "8" << QStringList{};
    QTest::newRow("sales: initials prefix ignores case")
        << sales << 1 << false << "Z" << QStringList{"8002", "8001"};
    QTest::newRow("sales: initials equal") << sales << 1 << true << "ls" << QStringList{"9001"};
    QTest::newRow("sales: name prefix") << sales << 2 << false << "张" << QStringList{"8002", "8001"};
    QTest::newRow("sales: name equal") << sales << 2 << true << "张三" << QStringList{"8001"};
    // An empty prefix matches every card, yet S4 stays out because its card has no member.
    QTest::newRow("sales: empty prefix, every sale with a member")
        << sales << 0 << false << "" << QStringList{"a100", "9001", "8002", "8001"};
    // An empty exact text matches no card, so the not-found notice follows.
    QTest::newRow("sales: empty equal finds nothing") << sales << 0 << true << "" << QStringList{};
    // Blanks are not trimmed: " 8" here and "8001 " below both match nothing.
    QTest::newRow("sales: leading blank kept") << sales << 0 << false << " 8" << QStringList{};
    QTest::newRow("sales: trailing blank kept") << sales << 0 << true << "8001 " << QStringList{};
    QTest::newRow("sales: never a sale without a card") << sales << 0 << false << "无卡" << QStringList{};
    QTest::newRow("recharges: empty prefix, every recharge with a member")
        << RecordKind::Recharges << 0 << false << "" << QStringList{"9001", "8001"};
    QTest::newRow("recharges: name prefix")
        << RecordKind::Recharges << 2 << false << "李" << QStringList{"9001"};
    // 7777 was recharged but has no member, so even its exact card finds nothing.
    QTest::newRow("recharges: card without a member")
        << RecordKind::Recharges << 0 << true << "7777" << QStringList{};
    QTest::newRow("conversions: empty prefix, every conversion with a member")
        << RecordKind::Conversions << 0 << false << "" << QStringList{"9001", "8002"};
    QTest::newRow("conversions: initials equal")
        << RecordKind::Conversions << 1 << true << "zs" << QStringList{"8002"};
}

// Checks the listed cards, and that the not-found notice, captioned 提示, appears exactly when no
// row is expected, with no message at all otherwise.
void TestRecordPages::query() {
    QFETCH(RecordKind, kind);
    QFETCH(int, column);
    QFETCH(bool, exact);
    QFETCH(QString, text);
    QFETCH(QStringList, cards);
    Pages p;
    p.query(kind, column, exact, text);
    QCOMPARE(p.shown(kind), cards);
    QCOMPARE(p.f.messages().texts(), cards.isEmpty() ? QStringList{kNothing} : QStringList{});
    if (cards.isEmpty())
        QCOMPARE(p.f.messages().shown().first().caption, QString("提示"));
}

// Each row searches by name prefix (column 2), which puts the checked record first. 张三 gives S1
// and 李 gives S3; 张 gives 8001's recharge and 8002's conversion, the only ones those members have.
void TestRecordPages::listColumnsAndCells_data() {
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("text"); // a name prefix
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("cells");
    const QStringList salesTitles{"消费ID",   "会员卡号", "会员姓名",     "消费时间", "应收金额",
                                  "实收金额", "优惠金额", "扣除卡内金额", "实收现金", "扣除消费次数",
                                  "获得积分", "支付方式", "导购员",       "备注",     "操作员"};
    // Money shows as ￥ with two decimals and points as a whole number. 支付方式 carries the sale's
    // 交易类型, and S1's zero uses show as an empty cell.
    QTest::newRow("sales") << RecordKind::Sales << "张三" << salesTitles
                           << QStringList{"S1",       "8001",    "张三",      "2024-03-01 10:00:00",
                                          "￥100.00", "￥88.00", "￥12.00",   "￥80.00",
                                          "￥8.00",   "",        "88",        "手工结算",
                                          "小王",     "",        "系统管理员"};
    // In a sale of uses every zero money and points cell is empty, and only the count of uses, 2,
    // is shown.
    QTest::newRow("sales of uses: zeros empty")
        << RecordKind::Sales << "李" << salesTitles
        << QStringList{"S3",       "9001", "李四", "2024-03-03 09:15:00", "", "", "", "", "", "2", "",
                       "次数结算", "小王", "",     "系统管理员"};
    // Unlike sales, a recharge shows its zero uses as "0".
    QTest::newRow("recharges") << RecordKind::Recharges << "张"
                               << QStringList{"会员卡号", "会员姓名",   "充值时间", "充值金额",
                                              "充积分",   "充消费次数", "实收金额", "操作员"}
                               << QStringList{"8001", "张三",     "2024-03-01 09:00:00", "￥100.00", "10",
                                              "0",    "￥100.00", "系统管理员"};
    QTest::newRow("conversions") << RecordKind::Conversions << "张"
                                 << QStringList{"会员卡号",       "会员姓名", "兑换时间",
                                                "扣除的积分数量", "获得金额", "操作员"}
                                 << QStringList{"8002", "张思",    "2024-03-04 12:00:00",
                                                "200",  "￥20.00", "系统管理员"};
}

// Also checks that the grid cannot be edited and selects whole rows.
void TestRecordPages::listColumnsAndCells() {
    QFETCH(RecordKind, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, cells);
    Pages p;
    p.query(kind, 2, false, text);
    QAbstractItemModel* m = p.grid(kind)->model();
    QStringList shownTitles;
    for (int c = 0; c < m->columnCount(); ++c)
        shownTitles << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shownTitles, titles);
    QCOMPARE(p.row(kind, 0), cells);
    QCOMPARE(p.grid(kind)->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(p.grid(kind)->selectionBehavior(), QAbstractItemView::SelectRows);
}

// Sums cover the listed rows only. With the empty card prefix these are S1, S2, S3 and S5, so
// 累积消费金额 adds 实收金额: 88 + 50.5 + 0 + 20 = 158.50. S4's 30 is not added because its card has no
// member.
void TestRecordPages::totals_data() {
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("totals");
    const QStringList salesLabels{"累积消费金额:", "累积应收金额:", "扣除卡内金额:", "累积实收现金:",
                                  "累积优惠金额:", "扣除消费次数:", "累积积分:"};
    // The remaining totals: due 100 + 50.5 + 20 = 170.50, from card 80 + 50.5 = 130.50, cash 8 +
    // 20 = 28.00, discount 12.00, uses 2, points 88 + 50 + 20 = 158.
    QTest::newRow("sales") << RecordKind::Sales << 0 << "" << salesLabels
                           << QStringList{"￥158.50", "￥170.50", "￥130.50", "￥28.00",
                                          "￥12.00",  "2",        "158"};
    // Initials "ls" leave only S3. The money sums then show ￥0.00, not the blanks the list shows,
    // and the uses total is 2.
    QTest::newRow("sales of uses only: money sums are zero")
        << RecordKind::Sales << 1 << "ls" << salesLabels
        << QStringList{"￥0.00", "￥0.00", "￥0.00", "￥0.00", "￥0.00", "2", "0"};
    // 8001's 100 and 9001's 50 make 150; points 10 + 2.5 = 12.5, uses 0 + 5, paid 100 + 45 = 145.
    QTest::newRow("recharges") << RecordKind::Recharges << 0 << ""
                               << QStringList{"总充值金额:", "合计充积分:", "合计充消费次数:",
                                              "合计实收金额:"}
                               << QStringList{"￥150.00", "12.5", "5", "￥145.00"};
    // Points 200 + 100 and amounts 20 + 10 from the two conversions that have a member.
    QTest::newRow("conversions") << RecordKind::Conversions << 0 << ""
                                 << QStringList{"累积兑换积分:", "积累获得金额:"}
                                 << QStringList{"300", "￥30.00"};
}

// Each total field must be read only. Its caption is the QLabel in the same parent whose buddy is
// the field, and the captions are collected in the totals' order.
void TestRecordPages::totals() {
    QFETCH(RecordKind, kind);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, totals);
    Pages p;
    p.query(kind, column, false, text);
    QCOMPARE(p.totals(kind), totals);
    QStringList shownLabels;
    for (const queries::TotalField& t : queries::recordPageSetup(kind).totals) {
        auto* field = p.get<QLineEdit>(t.name);
        QVERIFY(field->isReadOnly());
        for (QLabel* label : field->parentWidget()->findChildren<QLabel*>())
            if (label->buddy() == field)
                shownLabels << label->text();
    }
    QCOMPARE(shownLabels, labels);
}

// Sales and recharges clear the search text when nothing is found; conversions leave it.
void TestRecordPages::queryWithoutRows_data() {
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<bool>("clearsText");
    QTest::newRow("sales") << RecordKind::Sales << true;
    QTest::newRow("recharges") << RecordKind::Recharges << true;
    QTest::newRow("conversions keep the text") << RecordKind::Conversions << false;
}

// A first search fills the totals so the test can see them emptied. The second, by the name 赵 that
// no member has, must give the notice, empty totals, focus back in the search text, and an open
// list with no rows.
void TestRecordPages::queryWithoutRows() {
    QFETCH(RecordKind, kind);
    QFETCH(bool, clearsText);
    Pages p;
    // The window is shown so that focus moves can be checked.
    p.main->show();
    p.query(kind, 0, false, "");
    QVERIFY(!p.totals(kind).first().isEmpty());
    // Focus is put elsewhere first, so finding it in the search text afterwards shows the page
    // moved it there.
    p.get<QComboBox>(pageNames(kind).columnList)->setFocus();

    p.search(kind)->clear();
    typeText(p.search(kind), "赵");
    p.get<QComboBox>(pageNames(kind).columnList)->setCurrentIndex(2);
    p.get<QPushButton>(pageNames(kind).query)->click();

    QCOMPARE(p.f.messages().texts(), QStringList{kNothing});
    QCOMPARE(p.search(kind)->text(), clearsText ? QString() : QString("赵"));
    for (const QString& total : p.totals(kind))
        QCOMPARE(total, QString());
    QCOMPARE(p.main->focusWidget(), static_cast<QWidget*>(p.search(kind)));
    // The list is bound to the search that found nothing.
    QVERIFY(p.page(kind)->model().isOpen());
    QCOMPARE(p.grid(kind)->model()->rowCount(), 0);
}

void TestRecordPages::openingInitialisesThePage_data() {
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<bool>("resetsMatch");
    QTest::newRow("sales keep the match mode") << RecordKind::Sales << false;
    QTest::newRow("recharges reset it") << RecordKind::Recharges << true;
    QTest::newRow("conversions keep it") << RecordKind::Conversions << false;
}

// A search leaves the page with an open list, text and totals. Reopening from Home must close the
// list, reset the column, text and totals, and focus the search text. Only recharges also set the
// match mode back to 类似.
void TestRecordPages::openingInitialisesThePage() {
    QFETCH(RecordKind, kind);
    QFETCH(bool, resetsMatch);
    Pages p;
    const PageNames& n = pageNames(kind);
    p.main->show();
    // Exact initials zs give rows and leave the exact mode (等于) checked.
    p.query(kind, 1, true, "zs");
    QVERIFY(p.grid(kind)->model()->rowCount() > 0);
    p.main->setCurrentPage(shell::Page::Home);

    p.open(kind);

    QCOMPARE(p.main->currentPage(), n.page);
    QVERIFY(!p.page(kind)->model().isOpen());
    QCOMPARE(p.grid(kind)->model()->rowCount(), 0);
    QCOMPARE(p.get<QComboBox>(n.columnList)->currentIndex(), 0);
    QCOMPARE(p.get<QComboBox>(n.columnList)->currentText(), QString("会员卡号"));
    QCOMPARE(p.search(kind)->text(), QString());
    for (const QString& total : p.totals(kind))
        QCOMPARE(total, QString());
    QCOMPARE(p.main->focusWidget(), static_cast<QWidget*>(p.search(kind)));
    QCOMPARE(p.get<QRadioButton>((QString(n.matchGroup) + "_Jq"))->isChecked(), !resetsMatch);
    QCOMPARE(p.get<QLabel>(n.matchLabel)->text(), resetsMatch ? QString("类似") : QString("等于"));
    // The hidden initialisation button does the same.
    p.query(kind, 1, false, "z");
    QVERIFY(p.page(kind)->model().isOpen());
    // The init button clears the same state and posts no message.
    p.get<QPushButton>(n.init)->click();
    QVERIFY(!p.page(kind)->model().isOpen());
    QCOMPARE(p.search(kind)->text(), QString());
    QVERIFY(p.f.messages().texts().isEmpty());
}

void TestRecordPages::openingRefused_data() {
    QTest::addColumn<RecordKind>("kind");
    // One row per page, named by its menu action.
    for (const RecordKind kind : kKinds)
        QTest::newRow(pageNames(kind).menu) << kind;
}

// Logs in as a clerk holding only the flags given in Pages. Opening must post the page's
// permission refusal text, captioned 提示, and leave Home current.
void TestRecordPages::openingRefused() {
    QFETCH(RecordKind, kind);
    Pages p("店员", "123");
    p.open(kind);
    QCOMPARE(p.f.messages().texts(), QStringList{core::permissionRefusalText(pageNames(kind).permission)});
    QCOMPARE(p.f.messages().shown().first().caption, QString("提示"));
    QCOMPARE(p.main->currentPage(), shell::Page::Home);
}

// On every page the test checks four things: there are three columns, Return in the column list
// moves focus to the search text, the mode label follows the radio buttons, and Return in the
// search text runs the search. Prefix "9" on cards finds 9001 on each page.
void TestRecordPages::keysAndModeLabel() {
    Pages p;
    p.main->show();
    for (const RecordKind kind : kKinds) {
        const PageNames& n = pageNames(kind);
        p.open(kind);
        auto* column = p.get<QComboBox>(n.columnList);
        QCOMPARE(column->count(), 3);
        QCOMPARE(column->itemText(1), QString("姓名拼音"));
        QCOMPARE(column->itemText(2), QString("会员姓名"));
        column->setFocus();
        // Return here only moves focus; the search runs later, on Return in the search text.
        QTest::keyClick(column, Qt::Key_Return);
        QCOMPARE(p.main->focusWidget(), static_cast<QWidget*>(p.search(kind)));

        auto* label = p.get<QLabel>(n.matchLabel);
        p.get<QRadioButton>((QString(n.matchGroup) + "_Jq"))->click();
        QCOMPARE(label->text(), QString("等于"));
        p.get<QRadioButton>((QString(n.matchGroup) + "_Mh"))->click();
        QCOMPARE(label->text(), QString("类似"));

        typeText(p.search(kind), "9");
        QTest::keyClick(p.search(kind), Qt::Key_Return);
        QCOMPARE(p.shown(kind), QStringList{"9001"});
    }
    // No notice at all, since every page's search found 9001.
    QVERIFY(p.f.messages().texts().isEmpty());
}

// With prefix 张, the newest row 0 is S2, the cart sale, and row 1 is S1, a manual sale; 李 gives
// S3, a sale of uses.
void TestRecordPages::saleLines_data() {
    QTest::addColumn<QString>("text"); // a name prefix searched; "-" leaves the list unbound
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("lines"); // 商品名称 of the lines shown
    const QString unbound = "请选择交易记录后，再点击[查看商品消费明细]按钮。";
    const QString notCart = "[支付方式]为商品结算的才有商品明细。";
    // Before any search the list is unbound, which has its own message, different from a bound
    // list without rows.
    QTest::newRow("unbound list") << "-" << 0 << false << unbound << QStringList{};
    QTest::newRow("bound without rows") << "赵" << 0 << false << notCart << QStringList{};
    QTest::newRow("sale by amount") << "张" << 1 << false << notCart << QStringList{};
    QTest::newRow("sale by amount, double click") << "张" << 1 << true << notCart << QStringList{};
    QTest::newRow("sale of uses, double click") << "李" << 0 << true << notCart << QStringList{};
    QTest::newRow("cart sale") << "张" << 0 << false << QString() << QStringList{"可乐", "薯片"};
    QTest::newRow("cart sale, double click") << "张" << 0 << true << QString() << QStringList{"可乐", "薯片"};
}

void TestRecordPages::saleLines() {
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(bool, doubleClick);
    QFETCH(QString, message);
    QFETCH(QStringList, lines);
    Pages p;
    p.main->show();
    const auto sales = RecordKind::Sales;
    p.open(sales);
    if (text != "-")
        p.query(sales, 2, false, text);
    // Messages from the search, such as the notice for 赵, are cleared so only the goods-lines
    // outcome is compared.
    p.f.messages().clear();
    QStringList shownLines;
    QString time;
    // The dialog handler is queued only when lines are expected. It records the time label and the
    // name column (1) of each line, then accepts. For other rows no dialog may open, which
    // unexpected() == 0 checks.
    if (!lines.isEmpty())
        p.f.modals().then([&](QDialog& dlg) {
            QCOMPARE(dlg.windowTitle(), QString("会员消费明细表"));
            time = child<QLabel>(&dlg, "LbJysj")->text();
            QAbstractItemModel* m = child<QTableView>(&dlg, "DbgMx")->model();
            for (int r = 0; r < m->rowCount(); ++r)
                shownLines << m->index(r, 1).data().toString();
            dlg.accept();
        });

    // The operator clicks the row, then double-clicks it or presses the button.
    QTableView* grid = p.grid(sales);
    // Only a row that exists is clicked; otherwise the current index stays invalid and the double
    // click is sent with it.
    if (grid->model()->rowCount() > row) {
        // Clicking a cell in column 2 makes the row current as an operator would; the button or
        // the double click then acts on it.
        const QRect cell = grid->visualRect(grid->model()->index(row, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(grid->currentIndex().row(), row);
    }
    // The signal is emitted directly rather than produced by a mouse double click.
    if (doubleClick)
        emit grid->doubleClicked(grid->currentIndex());
    else
        p.get<QPushButton>("btnFindSpmx")->click();

    QCOMPARE(p.f.messages().texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QVERIFY(p.f.modals().finished());
    QCOMPARE(p.f.modals().unexpected(), 0);
    QCOMPARE(shownLines, lines);
    if (!lines.isEmpty())
        QCOMPARE(time, QString("2024-03-02 11:30:00"));
}

// The checks apply in this order. An unbound list gets "none" before the permission is looked at,
// then the permission is checked, then whether an exporter is installed. A bound list without rows
// is still handed over.
void TestRecordPages::exportChecks_data() {
    QTest::addColumn<QString>("state"); // unbound, empty (bound without rows) or listed
    QTest::addColumn<bool>("permitted");
    QTest::addColumn<bool>("exporter");
    QTest::addColumn<QString>("message"); // %1: the export permission id
    QTest::addColumn<bool>("handedOver");
    const QString none = "列表中没有要导出的记录。";
    QTest::newRow("unbound") << "unbound" << true << true << none << false;
    QTest::newRow("unbound wins over the permission") << "unbound" << false << true << none << false;
    QTest::newRow("refused") << "listed" << false << true
                             << "你没有进行此操作的权限,权限标识%1,请与管理员联系 ！" << false;
    // No exporter is set for this row, so the page reports that export is not available.
    QTest::newRow("no exporter yet") << "listed" << true << false << "导出功能尚未提供。" << false;
    QTest::newRow("listed") << "listed" << true << true << QString() << true;
    QTest::newRow("bound without rows goes to the exporter") << "empty" << true << true << QString() << true;
}

// One Pages serves all three kinds. The permission is set per kind before each page is opened, and
// the captured results are reset each time.
void TestRecordPages::exportChecks() {
    QFETCH(QString, state);
    QFETCH(bool, permitted);
    QFETCH(bool, exporter);
    QFETCH(QString, message);
    QFETCH(bool, handedOver);
    Pages p;
    const ui::RecordModel* shown = nullptr;
    int exported = -1;
    // The exporter records the model it was given and how many rows a first read of up to 100
    // returns.
    if (exporter)
        shell::Subsystems::setListExporter(
            [&](const ui::RecordModel& model, std::unique_ptr<core::ListSource> rows, QWidget*) {
                shown = &model;
                exported = rows->next(100).rowCount();
            });
    for (const RecordKind kind : kKinds) {
        const PageNames& n = pageNames(kind);
        p.f.setFlag("系统管理员", n.exportPermission, permitted);
        shown = nullptr;
        exported = -1;
        p.open(kind);
        // Prefix "z" on initials lists the zs members' records; "q" matches no initials, leaving
        // the list bound but empty.
        if (state != "unbound")
            p.query(kind, 1, false, state == "listed" ? "z" : "q");
        p.f.messages().clear();

        p.get<QPushButton>(n.exporter)->click();

        QCOMPARE(p.f.messages().texts(), message.isEmpty() ? QStringList{}
                                         : message.contains("%1")
                                             ? QStringList{message.arg(n.exportPermission)}
                                             : QStringList{message});
        // The nothing-to-export notice carries the application title as its caption.
        if (message == "列表中没有要导出的记录。")
            QCOMPARE(p.f.messages().shown().first().caption, ui::appTitle());
        // The exporter gets the page's list and its rows read afresh.
        QCOMPARE(shown, handedOver ? &p.page(kind)->model() : nullptr);
        // exported equals the grid's row count, so 0 for the empty state; it stays -1 when nothing
        // is handed over.
        QCOMPARE(exported, handedOver ? p.grid(kind)->model()->rowCount() : -1);
        if (state == "listed" && handedOver)
            QVERIFY(exported > 0);
    }
}

// Sorting by the card header reorders the grid. The exporter must then read the rows in that
// order, not in the newest-first order of the search.
void TestRecordPages::exportGetsTheListAfreshInTheGridsOrder() {
    Pages p;
    QStringList exported;
    shell::Subsystems::setListExporter(
        [&](const ui::RecordModel&, std::unique_ptr<core::ListSource> rows, QWidget*) {
            const core::RecordSet rs = rows->next(100);
            for (int r = 0; r < rs.rowCount(); ++r)
                exported << rs.text(r, "会员卡号");
        });
    const auto sales = RecordKind::Sales;
    p.query(sales, 0, false, "");
    QCOMPARE(p.shown(sales), (QStringList{"a100", "9001", "8002", "8001"}));
    // Column 1 is 会员卡号; ascending order puts a100 after 9001.
    p.grid(sales)->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    const QStringList sorted{"8001", "8002", "9001", "a100"};
    QCOMPARE(p.shown(sales), sorted);

    // The sales page's export button, found by its object name.
    p.get<QPushButton>("Btn_XfJLcxDc")->click();

    QCOMPARE(exported, sorted);
}

// The operator narrows the period: the list holds the records of its days only, newest first,
// and the totals sum them alone (worked out by hand from the records above).
void TestRecordPages::period_data() {
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QStringList>("totals");
    const auto day = [](int d) { return QDate(2024, 3, d); };
    // Days 2 and 3 hold S2, S3 and S4. S4 has no member, so the totals are S2's and S3's: paid and
    // due 50.5 + 0, from card 50.5, uses 2, points 50.
    QTest::newRow("sales of two days")
        << RecordKind::Sales << day(2) << day(3) << QStringList{"9001", "8002"}
        << QStringList{"￥50.50", "￥50.50", "￥50.50", "￥0.00", "￥0.00", "2", "50"};
    // Day 4 holds only S5 at 16:45: 20 paid in cash and nothing from the card.
    QTest::newRow("sales of one day, from its first second")
        << RecordKind::Sales << day(4) << day(4) << QStringList{"a100"}
        << QStringList{"￥20.00", "￥20.00", "￥0.00", "￥20.00", "￥0.00", "0", "20"};
    // Day 1 holds S1 alone: 88 paid of 100 due, 80 from the card, 8 in cash, 12 off, 88 points.
    QTest::newRow("sales of a day up to its last second")
        << RecordKind::Sales << day(1) << day(1) << QStringList{"8001"}
        << QStringList{"￥88.00", "￥100.00", "￥80.00", "￥8.00", "￥12.00", "0", "88"};
    // 8001's recharge on day 1 falls outside, leaving 9001's 50 with 2.5 points, 5 uses and 45
    // paid.
    QTest::newRow("recharges from the second day")
        << RecordKind::Recharges << day(2) << day(6) << QStringList{"9001"}
        << QStringList{"￥50.00", "2.5", "5", "￥45.00"};
    // 9001's conversion on day 5 falls outside.
    QTest::newRow("conversions up to the fourth day") << RecordKind::Conversions << day(1) << day(4)
                                                      << QStringList{"8002"} << QStringList{"200", "￥20.00"};
    // A start after the end matches nothing: the notice is shown and the totals stay empty.
    QTest::newRow("sales, the period the wrong way round")
        << RecordKind::Sales << day(5) << day(1) << QStringList{} << QStringList{};
}

// Sets both dates and presses the query button with the search text empty, as opening leaves it.
void TestRecordPages::period() {
    QFETCH(RecordKind, kind);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, cards);
    QFETCH(QStringList, totals);
    Pages p;
    p.open(kind);
    p.from(kind)->setDate(from);
    p.to(kind)->setDate(to);
    p.get<QPushButton>(pageNames(kind).query)->click();

    QCOMPARE(p.shown(kind), cards);
    if (cards.isEmpty()) {
        QCOMPARE(p.f.messages().texts(), QStringList{kNothing});
        for (const QString& total : p.totals(kind))
            QCOMPARE(total, QString());
        return;
    }
    QCOMPARE(p.totals(kind), totals);
    // The search still applies within the period.
    p.get<QRadioButton>(QString(pageNames(kind).matchGroup) + "_Jq")->click();
    typeText(p.search(kind), cards.last());
    p.get<QPushButton>(pageNames(kind).query)->click();
    QCOMPARE(p.shown(kind), QStringList{cards.last()});
    QVERIFY(p.f.messages().texts().isEmpty());
}

// A page opens on the last thirty days up to today by the program's clock: a record of the day
// before is left out until the operator moves the start back; opening the page again sets the
// period back too.
void TestRecordPages::periodOpensWithTheLastThirtyDays() {
    Pages p;
    // OLD is the last second before the thirty-day start, and EDGE is its first second. The
    // clock's 2024-03-06 minus thirty days is 2024-02-05, since February 2024 has 29 days.
    for (const auto& [id, card, time] : {std::tuple{"OLD", "8001", "2024-02-04 23:59:59"},
                                         std::tuple{"EDGE", "8002", "2024-02-05 00:00:00"}})
        addRow(
            p.f.db(), "DealJlb",
            {{"交易ID", id}, {"会员卡号", card}, {"交易时间", time}, {"交易日期", QString(time).left(10)}});
    const auto sales = RecordKind::Sales;
    p.open(sales);
    // The start is today minus thirty days and the end is today, by the fixed clock.
    QCOMPARE(p.from(sales)->date(), QDate(2024, 2, 5));
    QCOMPARE(p.to(sales)->date(), QDate(2024, 3, 6));
    QCOMPARE(p.from(sales)->displayFormat(), QString("yyyy-MM-dd"));
    p.query(sales, 0, false, "");
    QCOMPARE(p.shown(sales, "消费ID"), (QStringList{"S5", "S3", "S2", "S1", "EDGE"}));

    // Moving the start back and pressing the sales query button brings OLD in.
    p.from(sales)->setDate(QDate(2024, 2, 1));
    p.get<QPushButton>("Btn_XfJLcx")->click();
    QCOMPARE(p.shown(sales, "消费ID"), (QStringList{"S5", "S3", "S2", "S1", "EDGE", "OLD"}));

    // Reopening from Home resets both dates.
    p.main->setCurrentPage(shell::Page::Home);
    p.open(sales);
    QCOMPARE(p.from(sales)->date(), QDate(2024, 2, 5));
    QCOMPARE(p.to(sales)->date(), QDate(2024, 3, 6));
    QVERIFY(p.f.messages().texts().isEmpty());
}

// The dates come first in the Tab order; Enter moves on from each to the column list and the
// search text, where Enter runs the search.
void TestRecordPages::periodKeys() {
    Pages p;
    p.main->show();
    // The window must be active for key clicks to reach QApplication::focusWidget as they would
    // from a keyboard.
    QVERIFY(QTest::qWaitForWindowActive(p.main.get()));
    for (const RecordKind kind : kKinds) {
        const PageNames& n = pageNames(kind);
        p.open(kind);
        QWidget* order[] = {p.from(kind), p.to(kind), p.get<QComboBox>(n.columnList), p.search(kind)};
        // Each of the four widgets must be followed by the next in Tab order.
        for (int i = 0; i + 1 < 4; ++i)
            QCOMPARE(nextInTabOrder(order[i]), order[i + 1]);

        p.from(kind)->setFocus();
        // The period starts on 2024-03-03, so the searches below cover days 3 to 6 only.
        p.from(kind)->setDate(QDate(2024, 3, 3));
        // Return goes to whichever widget holds focus, as a keyboard would deliver it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.to(kind)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(order[2]));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.search(kind)));
        // Nothing is searched before Enter in the search text.
        QVERIFY(!p.page(kind)->model().isOpen());
        QTest::keyClick(p.search(kind), Qt::Key_Return);
        QVERIFY(p.page(kind)->model().isOpen());
    }
    // From the third day on: a sale of uses and one on a card in other letter case; a
    // conversion of the fourth and one of the fifth; no recharge.
    QCOMPARE(p.shown(RecordKind::Sales), (QStringList{"a100", "9001"}));
    QCOMPARE(p.shown(RecordKind::Conversions), (QStringList{"9001", "8002"}));
    QCOMPARE(p.shown(RecordKind::Recharges), QStringList{});
    // Only the recharges page found nothing, so exactly one notice was posted.
    QCOMPARE(p.f.messages().texts(), QStringList{kNothing});
}

QTEST_MAIN(TestRecordPages)
#include "tst_recordpages.moc"
