/*
 * Qt Test suite for the goods tab: its grid, search, add/edit group, delete, permission refusals,
 * and the goods store's SQL and schema upgrade. Most tests build a GoodsPage seeded by addShop and
 * drive widgets by object name through runSearch, fill and the fixture's click and type helpers.
 * They then check the recorded messages, Spb rows and column 0 of DbGSpb. The refusal test builds
 * a Fixture directly and logs in as a restricted operator. searchesUseAnIndex records every SQL
 * statement run by the store's search and lookup calls and asks fullScans to flag table scans. The
 * last test opens an older database file and checks that the current indexes and schema version
 * are applied.
 */
#include "GoodsFixture.h"
#include "core/DatabaseSetup.h"
#include "goods/GoodsStore.h"
#include "support/OlderFiles.h"
#include "ui/RecordModel.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace test;

namespace {

// Four goods whose codes, initials, names, categories and bar codes each start with, equal,
// merely contain or miss the searched texts; two categories.
void addShop(core::Database& db) {
    addCategory(db, "饮料");
    addCategory(db, "零食");
    addGoods(db, "G001", "可口可乐", "饮料",
             {{"拼音", "kkkl"}, {"单位", "瓶"}, {"条码", "6901"}, {"进价", 1.5}, {"售价", 3}, {"库存", 24}});
    // 饮料类 is not a row of SpFlb; it only starts with 饮料, which the category search cases use.
    addGoods(db, "G002", "雪碧", "饮料类", {{"拼音", "xb"}, {"单位", "瓶"}, {"条码", "6902"}, {"售价", 2.8}});
    addGoods(db, "g100", "薯片", "零食", {{"拼音", "sp"}, {"单位", "袋"}, {"条码", "123"}, {"备注", "原味"}});
    // 电器 is not in SpFlb either, so A5's category is not among the combo's items.
    addGoods(db, "A5", "饮水机", "电器", {{"拼音", "ysj"}, {"单位", "台"}});
}

// Column 0 of DbGSpb is the goods code.
QStringList codes(const GoodsPage& s) {
    return shown(s.page(), "DbGSpb", 0);
}

// A count query returns one row, and first() takes it.
int goodsCount(core::Database& db) {
    return column(db, "select count(*) from Spb").first().toInt();
}

// kind is a row index into Sp_CbList: 0 code, 1 initials, 2 name, 3 category, 4 bar code, as in
// search_data. The kind is set before typing and the query button runs the search.
void runSearch(const GoodsPage& s, int kind, const QString& text) {
    child<QComboBox>(s.page(), "Sp_CbList")->setCurrentIndex(kind);
    typeInto(s.page(), "SpEdt1", text);
    click(s.page(), "Btn_Spcx");
}

// Fills the goods edit group field by field; a field's text is set whole, as a paste would,
// so that texts the key filters would stop can be tried too.
void fill(const GoodsPage& s, const QVariantMap& fields) {
    // QVariantMap iterates in key order, so fields are set alphabetically by object name, not in
    // form order. Any key that is neither a QLineEdit nor a QComboBox is treated as the
    // QPlainTextEdit.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        QWidget* w = child<QWidget>(s.page(), it.key());
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->setText(it.value().toString());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentText(it.value().toString());
        else
            child<QPlainTextEdit>(s.page(), it.key())->setPlainText(it.value().toString());
    }
}

// A new item that passes every check; each refusal row spoils one or two of these fields to test
// the check order.
const QVariantMap kNewItem{{"SpID", "N1"},  {"SpMc", "新品"}, {"SpDw", "瓶"},
                           {"SpJJ", "1.5"}, {"SpSj", "3"},    {"SpKc", "10"}};

// fields is taken by value, so the shared map is never changed; changes replace existing keys or
// add new ones.
QVariantMap with(QVariantMap fields, const QVariantMap& changes) {
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        fields.insert(it.key(), it.value());
    return fields;
}

} // namespace

class TestGoodsPage : public QObject {
    Q_OBJECT
private slots:
    void gridColumnsAndCount();
    void menuEntryResetsAndListsAll();
    void search_data();
    void search();
    void saveChecks_data();
    void saveChecks();
    void newItemIsStoredTrimmedWithItsInitials();
    void continuingKeepsUnitBarcodeAndCategory();
    void editFillsTheGroup();
    void savedRowStaysInSight();
    void categoryNotInTheListIsNotChosen();
    void editOfGoodsDeletedMeanwhile();
    void goodsDeletedBeforeEditOrDelete_data();
    void goodsDeletedBeforeEditOrDelete();
    void deleteAsksAndKeepsSaleLines();
    void deleteAnsweredNoKeepsTheItem();
    void refusals_data();
    void refusals();
    void exportIsNotYetThere();
    void keyboardAlone();
    void reorderLevel();
    void searchesUseAnIndex();
    void aShopOfTheLastVersionGetsTheIndexes();
};

// Money columns show ￥ with two decimals, and a price or stock never set shows as ￥0.00 or 0. The
// label counts the rows found, and edit, delete and export are enabled while there are rows.
void TestGoodsPage::gridColumnsAndCount() {
    GoodsPage s({}, addShop);
    QAbstractItemModel* m = child<QTableView>(s.page(), "DbGSpb")->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"商品编码", "商品分类", "商品名称", "单位", "商品进价", "商品售价",
                                  "库存数量", "条码", "备注"}));
    QCOMPARE(shown(s.page(), "DbGSpb", 4), (QStringList{"￥1.50", "￥0.00", "￥0.00", "￥0.00"}));
    QCOMPARE(shown(s.page(), "DbGSpb", 5), (QStringList{"￥3.00", "￥2.80", "￥0.00", "￥0.00"}));
    QCOMPARE(shown(s.page(), "DbGSpb", 6), (QStringList{"24", "0", "0", "0"}));
    QCOMPARE(s.label("SpList"), QString("共有商品记录：4"));
    for (const char* b : {"BtnEdit_Sp", "BtnDel_Sp", "BtnDc_Sp"})
        QVERIFY2(child<QPushButton>(s.page(), b)->isEnabled(), b);
}

// The search, the opened group and the category view are set up first, so that the menu entry can
// be seen to undo each of them: it resets the tab, search kind, search text and group, and lists
// every item. The category combo ends on the first category, 饮料.
void TestGoodsPage::menuEntryResetsAndListsAll() {
    GoodsPage s({}, addShop);
    runSearch(s, 3, "零");
    QCOMPARE(codes(s), QStringList{"g100"});
    click(s.page(), "BtnAdd_Sp");
    s.showCategories();
    s.main->setCurrentPage(shell::Page::Home);

    child<QAction>(s.page(), "mniSPGL")->trigger();

    QCOMPARE(s.main->currentPage(), shell::Page::Goods);
    QCOMPARE(child<QTabWidget>(s.page(), "PgSp")->currentWidget(), child<QWidget>(s.page(), "Tbs2"));
    QCOMPARE(child<QComboBox>(s.page(), "Sp_CbList")->currentText(), QString("商品编码"));
    QVERIFY(child<QLineEdit>(s.page(), "SpEdt1")->text().isEmpty());
    QVERIFY(!s.groupShown("GrpSp"));
    QCOMPARE(codes(s), (QStringList{"G001", "G002", "g100", "A5"}));
    QCOMPARE(child<QComboBox>(s.page(), "SpFL")->currentText(), QString("饮料"));

    // The hidden reset alone leaves the list closed.
    child<QPushButton>(s.page(), "Btn_Spsz")->click();
    QVERIFY(codes(s).isEmpty());
    QCOMPARE(s.label("SpList"), QString("共有商品记录：0"));
    QVERIFY(!child<QPushButton>(s.page(), "BtnEdit_Sp")->isEnabled());
}

// Every search matches at the start of the field. Example: "00" is inside G001 but at no start, so
// nothing is found. Code matching ignores letter case, so "G" also finds g100. A name search for 饮
// finds only 饮水机, not the goods whose category starts with 饮. Category 饮 finds 饮料 and 饮料类, while
// the whole 饮料类 finds only G002. A lone quote finds nothing and raises no message.
void TestGoodsPage::search_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("code prefix ignores case") << 0 << "G" << QStringList{"G001", "G002", "g100"};
    QTest::newRow("code prefix, not contains") << 0 << "00" << QStringList{};
    QTest::newRow("code whole") << 0 << "g001" << QStringList{"G001"};
    QTest::newRow("initials") << 1 << "K" << QStringList{"G001"};
    QTest::newRow("name prefix, not the category") << 2 << "饮" << QStringList{"A5"};
    QTest::newRow("category prefix") << 3 << "饮" << QStringList{"G001", "G002"};
    QTest::newRow("category whole") << 3 << "饮料类" << QStringList{"G002"};
    QTest::newRow("bar code prefix") << 4 << "690" << QStringList{"G001", "G002"};
    QTest::newRow("empty text lists all") << 4 << "" << QStringList{"G001", "G002", "g100", "A5"};
    QTest::newRow("nothing found") << 2 << "赵" << QStringList{};
    QTest::newRow("quote is only text") << 2 << "'" << QStringList{};
}

// The count label and the delete button follow the number of rows found.
void TestGoodsPage::search() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    GoodsPage s({}, addShop);

    runSearch(s, kind, text);

    QCOMPARE(codes(s), found);
    QCOMPARE(s.label("SpList"), QString("共有商品记录：%1").arg(found.size()));
    QCOMPARE(child<QPushButton>(s.page(), "BtnDel_Sp")->isEnabled(), !found.isEmpty());
    QVERIFY(s.f.messages().shown().isEmpty());
}

// Rows pin the check order: empty code, name, unit, purchase price, sale price, then stock. After
// those come the taken code, the number checks, and finally reorder level below 0. An empty focus
// means the save is accepted. The taken-code text shows the typed code trimmed but in the case
// typed: " g001 " becomes g001.
void TestGoodsPage::saveChecks_data() {
    QTest::addColumn<QString>("edited"); // code of the edited item; empty: a new item
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString takenByCola = "商品编码：%1 在商品表中已经被使用，请重新输入。\r原商品名称:可口可乐";
    QTest::newRow("code empty") << "" << with(kNewItem, {{"SpID", ""}}) << "商品编码不能为空。"
                                << "SpID";
    QTest::newRow("code blanks only") << "" << with(kNewItem, {{"SpID", "  "}}) << "商品编码不能为空。"
                                      << "SpID";
    QTest::newRow("code before name")
        << "" << with(kNewItem, {{"SpID", ""}, {"SpMc", ""}}) << "商品编码不能为空。"
        << "SpID";
    QTest::newRow("name before unit")
        << "" << with(kNewItem, {{"SpMc", ""}, {"SpDw", ""}}) << "商品名称不能为空。"
        << "SpMc";
    QTest::newRow("unit before prices")
        << "" << with(kNewItem, {{"SpDw", ""}, {"SpJJ", ""}}) << "商品单位不能为空。"
        << "SpDw";
    QTest::newRow("purchase before sale")
        << "" << with(kNewItem, {{"SpJJ", ""}, {"SpSj", ""}}) << "商品进价不能为空。"
        << "SpJJ";
    QTest::newRow("sale before stock")
        << "" << with(kNewItem, {{"SpSj", ""}, {"SpKc", ""}}) << "商品售价不能为空。"
        << "SpSj";
    QTest::newRow("stock") << "" << with(kNewItem, {{"SpKc", ""}}) << "商品库存不能为空。"
                           << "SpKc";
    QTest::newRow("empty before taken code")
        << "" << with(kNewItem, {{"SpID", "G001"}, {"SpKc", ""}}) << "商品库存不能为空。"
        << "SpKc";
    QTest::newRow("new, code taken") << "" << with(kNewItem, {{"SpID", "G001"}}) << takenByCola.arg("G001")
                                     << "SpID";
    QTest::newRow("new, code taken, blanks and letter case")
        << "" << with(kNewItem, {{"SpID", " g001 "}}) << takenByCola.arg("g001") << "SpID";
    QTest::newRow("taken code before a price that is no number")
        << "" << with(kNewItem, {{"SpID", "G001"}, {"SpJJ", "1.2.3"}}) << takenByCola.arg("G001") << "SpID";
    QTest::newRow("purchase price no number")
        << "" << with(kNewItem, {{"SpJJ", "1.2.3"}}) << "商品进价“1.2.3”不是有效的数值，请重新输入 ！"
        << "SpJJ";
    QTest::newRow("sale price no number")
        << "" << with(kNewItem, {{"SpSj", "-"}}) << "商品售价“-”不是有效的数值，请重新输入 ！"
        << "SpSj";
    QTest::newRow("stock no number") << "" << with(kNewItem, {{"SpKc", "."}})
                                     << "库存数量“.”不是有效的数值，请重新输入 ！"
                                     << "SpKc";
    QTest::newRow("reorder level no number")
        << "" << with(kNewItem, {{"SpKcXx", "1.2.3"}}) << "库存下限“1.2.3”不是有效的数值，请重新输入 ！"
        << "SpKcXx";
    QTest::newRow("stock before reorder level") << "" << with(kNewItem, {{"SpKc", "."}, {"SpKcXx", "-1"}})
                                                << "库存数量“.”不是有效的数值，请重新输入 ！"
                                                << "SpKc";
    QTest::newRow("reorder level below 0")
        << "" << with(kNewItem, {{"SpKcXx", "-1"}}) << "库存下限不能小于0。"
        << "SpKcXx";
    QTest::newRow("edit, reorder level below 0")
        << "G002" << QVariantMap{{"SpKcXx", "-0.5"}} << "库存下限不能小于0。"
        << "SpKcXx";
    QTest::newRow("edit, code changed to a taken one")
        << "G002" << QVariantMap{{"SpID", "G001"}} << takenByCola.arg("G001") << "SpID";
    QTest::newRow("edit, empty name") << "G002" << QVariantMap{{"SpMc", ""}} << "商品名称不能为空。"
                                      << "SpMc";
    QTest::newRow("edit, code kept") << "G002" << QVariantMap{{"SpMc", "雪碧2"}} << "商品【雪碧2】修改成功 ！"
                                     << "";
    QTest::newRow("edit, own code in another letter case")
        << "G002" << QVariantMap{{"SpID", " g002 "}} << "商品【雪碧】修改成功 ！"
        << "";
    QTest::newRow("new") << "" << kNewItem << "商品【新品】添加成功，继续添加新商品吗？"
                         << "";
}

// The window is shown so that focusWidget can be checked after a refusal. An accepted new item
// asks whether to continue, and No is queued for that question.
void TestGoodsPage::saveChecks() {
    QFETCH(QString, edited);
    QFETCH(QVariantMap, fields);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    GoodsPage s({}, addShop);
    s.main->show();
    const int before = goodsCount(s.f.db());
    if (edited.isEmpty()) {
        click(s.page(), "BtnAdd_Sp");
    } else {
        select(s.page(), "DbGSpb", 0, edited);
        click(s.page(), "BtnEdit_Sp");
    }
    fill(s, fields);
    const bool refused = !focus.isEmpty();
    if (edited.isEmpty() && !refused)
        s.f.messages().answer(ui::Answer::No);

    click(s.page(), "BtnSave_Sp");

    QCOMPARE(s.f.messages().texts(), QStringList{message});
    // The caption is 警告 for a refusal, 询问 for the continue question after an add, and 提示 for an
    // accepted edit.
    QCOMPARE(s.f.messages().shown().first().caption, QString(refused            ? "警告"
                                                             : edited.isEmpty() ? "询问"
                                                                                : "提示"));
    QCOMPARE(s.groupShown("GrpSp"), refused);
    // A refusal leaves the group open with focus on the faulty field and every Spb row as seeded;
    // an accepted save adds one row for a new item and none for an edit.
    if (refused) {
        QCOMPARE(s.main->focusWidget(), child<QWidget>(s.page(), focus));
        QCOMPARE(column(s.f.db(), "select 编码||名称 from Spb order by ID"),
                 (QStringList{"G001可口可乐", "G002雪碧", "g100薯片", "A5饮水机"}));
    } else {
        QCOMPARE(goodsCount(s.f.db()), before + (edited.isEmpty() ? 1 : 0));
    }
}

// Code and bar code are stored trimmed, the initials bskl are derived from the name, and a
// negative stock is accepted.
void TestGoodsPage::newItemIsStoredTrimmedWithItsInitials() {
    GoodsPage s({}, addShop);
    click(s.page(), "BtnAdd_Sp");
    typeInto(s.page(), "SpID", "  N9 ");
    typeInto(s.page(), "SpMc", "百事可乐");
    child<QComboBox>(s.page(), "SpFL")->setCurrentText("零食");
    child<QComboBox>(s.page(), "SpDw")->setCurrentText("罐");
    typeInto(s.page(), "SpTm", " 6903 ");
    typeInto(s.page(), "SpJJ", "1.25");
    typeInto(s.page(), "SpSj", "2.5");
    typeInto(s.page(), "SpKc", "-2");
    typeText(child<QPlainTextEdit>(s.page(), "SpBz"), "促销");
    s.f.messages().answer(ui::Answer::No);

    click(s.page(), "BtnSave_Sp");

    QCOMPARE(column(s.f.db(), "select 编码||'|'||名称||'|'||拼音||'|'||分类名称||'|'||单位||'|'||条码||'|'||"
                              "进价||'|'||售价||'|'||库存||'|'||备注 from Spb where 名称='百事可乐'"),
             QStringList{"N9|百事可乐|bskl|零食|罐|6903|1.25|2.5|-2|促销"});
    // The new item is current in the list, and the sale's exact lookup finds it.
    QCOMPARE(child<QTableView>(s.page(), "DbGSpb")->currentIndex().row(), 4);
    QCOMPARE(column(s.f.db(), "select 名称 from Spb where 编码='N9'"), QStringList{"百事可乐"});
    runSearch(s, 0, "N9");
    QCOMPARE(codes(s), QStringList{"N9"});
    runSearch(s, 4, "6903");
    QCOMPARE(codes(s), QStringList{"N9"});
}

// Yes to the continue question reopens an empty add group. It clears code, name, prices, stock and
// remarks, but keeps the bar code, category and unit for the next item.
void TestGoodsPage::continuingKeepsUnitBarcodeAndCategory() {
    GoodsPage s({}, addShop);
    click(s.page(), "BtnAdd_Sp");
    fill(s, with(kNewItem, {{"SpTm", "777"}, {"SpFL", "零食"}, {"SpDw", "盒"}, {"SpBz", "备注"}}));
    s.f.messages().answer(ui::Answer::Yes);

    click(s.page(), "BtnSave_Sp");

    QCOMPARE(goodsCount(s.f.db()), 5);
    QVERIFY(s.groupShown("GrpSp"));
    QCOMPARE(child<QGroupBox>(s.page(), "GrpSp")->title(), QString("添加商品："));
    QCOMPARE(child<QPushButton>(s.page(), "BtnSave_Sp")->text(), QString("添加商品(&S)"));
    for (const char* cleared : {"SpID", "SpMc", "SpJJ", "SpSj", "SpKc"})
        QVERIFY2(child<QLineEdit>(s.page(), cleared)->text().isEmpty(), cleared);
    QVERIFY(child<QPlainTextEdit>(s.page(), "SpBz")->toPlainText().isEmpty());
    QCOMPARE(child<QLineEdit>(s.page(), "SpTm")->text(), QString("777"));
    QCOMPARE(child<QComboBox>(s.page(), "SpFL")->currentText(), QString("零食"));
    QCOMPARE(child<QComboBox>(s.page(), "SpDw")->currentText(), QString("盒"));
}

// With nothing selected, edit opens the first row, G001. Prices fill as plain numbers (1.5, 3),
// not in the grid's ￥ format.
void TestGoodsPage::editFillsTheGroup() {
    GoodsPage s({}, addShop);
    click(s.page(), "BtnEdit_Sp");
    QCOMPARE(child<QGroupBox>(s.page(), "GrpSp")->title(), QString("修改商品："));
    QCOMPARE(child<QPushButton>(s.page(), "BtnSave_Sp")->text(), QString("修改商品(&S)"));
    QStringList texts;
    for (const char* f : {"SpID", "SpMc", "SpTm", "SpJJ", "SpSj", "SpKc"})
        texts << child<QLineEdit>(s.page(), f)->text();
    QCOMPARE(texts, (QStringList{"G001", "可口可乐", "6901", "1.5", "3", "24"}));
    QCOMPARE(child<QComboBox>(s.page(), "SpFL")->currentText(), QString("饮料"));
    QCOMPARE(child<QComboBox>(s.page(), "SpDw")->currentText(), QString("瓶"));
    // While the group is open the list keeps its current row.
    QVERIFY(!child<QTableView>(s.page(), "DbGSpb")->isEnabled());
    // btbtn1 closes the group and gives the grid back.
    click(s.page(), "btbtn1");
    QVERIFY(!s.groupShown("GrpSp"));
    QVERIFY(child<QTableView>(s.page(), "DbGSpb")->isEnabled());
}

// 修改 and 删除 act on the current row: after a save it is the row just saved, highlighted and on
// screen, however far down a long list it is.
void TestGoodsPage::savedRowStaysInSight() {
    // 400 rows are inserted in one transaction. Codes are padded to three digits, so P350 sorts
    // where its number says. No categories exist in this shop.
    GoodsPage s({}, [](core::Database& db) {
        core::Transaction t(db);
        for (int i = 0; i < 400; ++i)
            core::Query(db, "insert into Spb (编码, 名称) values (:c, :n)")
                .bind(":c", QString("P%1").arg(i, 3, 10, QChar('0')))
                .bind(":n", QString("商品%1").arg(i))
                .exec();
        t.commit();
    });
    // A fixed size keeps only part of the 400 rows visible, so the visibility check below means
    // something.
    s.main->resize(1000, 700);
    s.main->show();
    auto* grid = child<QTableView>(s.page(), "DbGSpb");
    auto* model = static_cast<ui::RecordModel*>(grid->model());
    const int row = model->findRow("编码", "P350");
    grid->setCurrentIndex(model->index(row, 0));
    click(s.page(), "BtnEdit_Sp");
    typeInto(s.page(), "SpMc", "改过的商品");
    click(s.page(), "BtnSave_Sp");
    const QModelIndex current = grid->currentIndex();
    QCOMPARE(model->fieldValue(current.row(), "编码").toString(), QString("P350"));
    // The saved row must be current, selected and inside the viewport.
    QVERIFY(grid->selectionModel()->isRowSelected(current.row(), {}));
    QVERIFY(grid->viewport()->rect().intersects(grid->visualRect(current)));

    // A new item the same: it is the one shown and acted on.
    s.f.messages().answer(ui::Answer::No);
    click(s.page(), "BtnAdd_Sp");
    fill(s, with(kNewItem, {{"SpID", "Z999"}}));
    click(s.page(), "BtnSave_Sp");
    QCOMPARE(model->fieldValue(grid->currentIndex().row(), "编码").toString(), QString("Z999"));
    QVERIFY(grid->viewport()->rect().intersects(grid->visualRect(grid->currentIndex())));
}

// 电器 is not among the two combo items, so the combo shows no choice. Saving with no choice stores
// an empty category rather than keeping 电器.
void TestGoodsPage::categoryNotInTheListIsNotChosen() {
    GoodsPage s({}, addShop);
    select(s.page(), "DbGSpb", 0, "A5");
    click(s.page(), "BtnEdit_Sp");
    QCOMPARE(child<QComboBox>(s.page(), "SpFL")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(s.page(), "SpFL")->count(), 2);

    click(s.page(), "BtnSave_Sp");

    QCOMPARE(s.f.messages().texts(), QStringList{"商品【饮水机】修改成功 ！"});
    QCOMPARE(column(s.f.db(), "select 分类名称 from Spb where 编码='A5'"), QStringList{""});
}

// Deleted at another till while the form was open: the save says so in the general error box and
// the form stays open with what was typed.
void TestGoodsPage::editOfGoodsDeletedMeanwhile() {
    GoodsPage s({}, addShop);
    select(s.page(), "DbGSpb", 0, "A5");
    click(s.page(), "BtnEdit_Sp");
    // A5 is deleted after its edit group has opened.
    core::Query(s.f.db(), "delete from Spb where 编码='A5'").exec();
    typeInto(s.page(), "SpMc", "饮水机2");
    click(s.page(), "BtnSave_Sp");
    QCOMPARE(s.f.messages().texts(), QStringList{"商品【饮水机2】已经不在商品表中。"});
    // The caption and icon differ from the 警告 refusals: this uses the application title and an
    // error icon.
    QCOMPARE(s.f.messages().shown().first().caption, ui::appTitle());
    QCOMPARE(s.f.messages().shown().first().icon, ui::Icon::Error);
    QVERIFY(s.groupShown("GrpSp"));
    QCOMPARE(child<QLineEdit>(s.page(), "SpMc")->text(), QString("饮水机2"));
    QCOMPARE(column(s.f.db(), "select count(*) from Spb where 编码='A5'"), QStringList{"0"});
}

void TestGoodsPage::goodsDeletedBeforeEditOrDelete_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("edit") << "BtnEdit_Sp";
    QTest::newRow("delete") << "BtnDel_Sp";
}

// Deleted at another till after the list was read: the button shows the list as it is now
// instead of a form or a question about a row that is gone.
void TestGoodsPage::goodsDeletedBeforeEditOrDelete() {
    QFETCH(QString, button);
    GoodsPage s({}, addShop);
    select(s.page(), "DbGSpb", 0, "A5");
    // The row count before A5 is deleted; after the click the grid has been reloaded with one row
    // fewer.
    const int before = child<QTableView>(s.page(), "DbGSpb")->model()->rowCount();
    core::Query(s.f.db(), "delete from Spb where 编码='A5'").exec();
    click(s.page(), qPrintable(button));
    QVERIFY(s.f.messages().texts().isEmpty());
    QVERIFY(!s.groupShown("GrpSp"));
    QCOMPARE(child<QTableView>(s.page(), "DbGSpb")->model()->rowCount(), before - 1);
}

// A sale line in DealMxb refers to G002 and must survive the deletion.
void TestGoodsPage::deleteAsksAndKeepsSaleLines() {
    GoodsPage s({}, addShop);
    core::Query(s.f.db(), "insert into DealMxb (交易ID, 商品编码, 数量) values ('T1', 'G002', 1)").exec();
    select(s.page(), "DbGSpb", 0, "G002");
    s.f.messages().answer(ui::Answer::Yes);

    click(s.page(), "BtnDel_Sp");

    QCOMPARE(s.f.messages().texts(), (QStringList{"确实要删除商品【雪碧】吗？ ", "商品删除成功 ！"}));
    QCOMPARE(captions(s.f.messages()), (QStringList{"询问", "提示"}));
    QCOMPARE(codes(s), (QStringList{"G001", "g100", "A5"}));
    // Row 1 now holds g100, the item that followed G002.
    QCOMPARE(child<QTableView>(s.page(), "DbGSpb")->currentIndex().row(), 1);
    QCOMPARE(s.label("SpList"), QString("共有商品记录：3"));
    QCOMPARE(column(s.f.db(), "select count(*) from DealMxb where 商品编码='G002'"), QStringList{"1"});
}

void TestGoodsPage::deleteAnsweredNoKeepsTheItem() {
    // With nothing selected, both questions name the first item, 可口可乐.
    GoodsPage s({}, addShop);
    s.f.messages().answer(ui::Answer::No);
    click(s.page(), "BtnDel_Sp");
    // Enter, pressed out of habit, is No as well.
    s.f.messages().pressEnter();
    click(s.page(), "BtnDel_Sp");
    QCOMPARE(s.f.messages().texts(), QStringList(2, "确实要删除商品【可口可乐】吗？ "));
    // The question is flagged destructive.
    QVERIFY(s.f.messages().shown().last().destructive);
    QCOMPARE(goodsCount(s.f.db()), 4);
}

// id is the permission number whose refusal text is expected. categories picks the category tab
// and its group GBx1 instead of GrpSp.
void TestGoodsPage::refusals_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("button"); // empty: the menu entry of the page
    QTest::addColumn<bool>("categories");
    QTest::newRow("open the page") << 5 << "" << false;
    QTest::newRow("new category") << 34 << "BtnAdd_SpFL" << true;
    QTest::newRow("edit category") << 35 << "BtnEdit_SPFL" << true;
    QTest::newRow("delete category") << 36 << "Btndel_SPFL" << true;
    QTest::newRow("new goods") << 37 << "BtnAdd_Sp" << false;
    QTest::newRow("edit goods") << 38 << "BtnEdit_Sp" << false;
    QTest::newRow("delete goods") << 39 << "BtnDel_Sp" << false;
    QTest::newRow("export goods") << 40 << "BtnDc_Sp" << false;
}

// This test builds its own Fixture and GoodsInstalled rather than GoodsPage, so it can log in as a
// restricted operator.
void TestGoodsPage::refusals() {
    QFETCH(int, id);
    QFETCH(QString, button);
    QFETCH(bool, categories);
    Fixture f;
    GoodsInstalled installed;
    addShop(f.db());
    f.addOperator("002", "店员", "123", 1, {id});
    auto main = f.loginAs("店员", "123");
    // The page's own tool button is refused and leaves Home showing. Every other row opens the
    // goods page directly and clicks the named button, and its group must stay hidden.
    if (button.isEmpty()) {
        child<QToolButton>(main.get(), "Btn_SPGL")->click();
        QCOMPARE(main->currentPage(), shell::Page::Home);
    } else {
        main->switchToPage(shell::Page::Goods, 5);
        if (categories)
            child<QTabWidget>(main.get(), "PgSp")->setCurrentWidget(child<QWidget>(main.get(), "Tbs1"));
        click(main.get(), button);
        QVERIFY(child<QGroupBox>(main.get(), categories ? "GBx1" : "GrpSp")->isHidden());
    }

    // Exactly one notice, built by permissionRefusalText for the same id. Goods and categories
    // keep their seeded counts of 4 and 2.
    QCOMPARE(f.messages().texts(), QStringList{core::permissionRefusalText(id)});
    QCOMPARE(f.messages().shown().first().caption, QString("提示"));
    QCOMPARE(goodsCount(f.db()), 4);
    QCOMPARE(column(f.db(), "select count(*) from SpFlb"), QStringList{"2"});
}

// Export shows a notice, and it is disabled once a search finds no rows.
void TestGoodsPage::exportIsNotYetThere() {
    GoodsPage s({}, addShop);
    click(s.page(), "BtnDc_Sp");
    QCOMPARE(s.f.messages().texts(), QStringList{"导出功能尚未提供。"});
    QCOMPARE(s.f.messages().shown().first().caption, QString("提示"));
    runSearch(s, 2, "赵");
    QVERIFY(!child<QPushButton>(s.page(), "BtnDc_Sp")->isEnabled());
}

// Focus starts in the search field, and Return there runs the search.
void TestGoodsPage::keyboardAlone() {
    GoodsPage s({}, addShop);
    s.main->show();
    s.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.main.get()));
    QCOMPARE(s.main->focusWidget(), child<QWidget>(s.page(), "SpEdt1"));
    typeText(s.main->focusWidget(), "g1");
    QTest::keyClick(s.main->focusWidget(), Qt::Key_Return);
    QCOMPARE(codes(s), QStringList{"g100"});

    click(s.page(), "BtnAdd_Sp");
    // Return moves through the group in this order. Empty entries are typed into SpFL, SpDw and
    // SpTm, which leave them as they were.
    const QList<const char*> order{"SpID", "SpMc", "SpFL", "SpDw",   "SpTm",
                                   "SpJJ", "SpSj", "SpKc", "SpKcXx", "SpBz"};
    const QStringList typed{"K1", "Key", "", "", "", "2", "3", "5", "2", "x"};
    for (int i = 0; i < order.size(); ++i) {
        QWidget* focused = s.main->focusWidget();
        QCOMPARE(focused, child<QWidget>(s.page(), order.at(i)));
        typeText(focused, typed.at(i));
        QTest::keyClick(focused, Qt::Key_Return);
    }
    QCOMPARE(s.main->focusWidget(), child<QWidget>(s.page(), "BtnSave_Sp"));
    s.f.messages().answer(ui::Answer::No);
    QTest::keyClick(s.main->focusWidget(), Qt::Key_Return);
    // Nothing was typed into SpDw, yet 盒 is stored as the unit.
    QCOMPARE(column(s.f.db(), "select 名称||单位||售价||备注 from Spb where 编码='K1'"),
             QStringList{"Key盒3x"});
    QCOMPARE(column(s.f.db(), "select 库存下限 from Spb where 编码='K1'"), QStringList{"2"});

    // Letters do not reach a price; Esc leaves the group.
    click(s.page(), "BtnAdd_Sp");
    typeText(child<QWidget>(s.page(), "SpJJ"), "1a2");
    // The price field filters keys, so only the digits of "1a2" arrive.
    QCOMPARE(child<QLineEdit>(s.page(), "SpJJ")->text(), QString("12"));
    QTest::keyClick(child<QWidget>(s.page(), "SpJJ"), Qt::Key_Escape);
    QVERIFY(!s.groupShown("GrpSp"));
}

// A new item has no reorder level until one is typed; an item's level is shown when it is edited,
// changed with the other fields, and taken away again with an empty field or 0.
void TestGoodsPage::reorderLevel() {
    GoodsPage s({}, addShop);
    s.main->show();
    click(s.page(), "BtnAdd_Sp");
    QCOMPARE(child<QLineEdit>(s.page(), "SpKcXx")->text(), QString());
    fill(s, kNewItem);
    s.f.messages().answer(ui::Answer::No);
    click(s.page(), "BtnSave_Sp");
    const QString level = "select 库存下限 from Spb where 编码='%1'";
    // A new item saved with SpKcXx left empty stores 0.
    QCOMPARE(column(s.f.db(), level.arg("N1")), QStringList{"0"});

    // Each tuple gives the text typed, the value stored and the text shown on the next edit.
    // Example: "" stores 0 and then shows "0".
    for (const auto& [typed, stored, shownAfter] :
         {std::tuple{"12.5", "12.5", "12.5"}, {"", "0", "0"}, {"3", "3", "3"}, {"0", "0", "0"}}) {
        select(s.page(), "DbGSpb", 0, "G001");
        click(s.page(), "BtnEdit_Sp");
        typeInto(s.page(), "SpKcXx", QString::fromUtf8(typed));
        click(s.page(), "BtnSave_Sp");
        QCOMPARE(column(s.f.db(), level.arg("G001")), QStringList{stored});
        select(s.page(), "DbGSpb", 0, "G001");
        click(s.page(), "BtnEdit_Sp");
        QCOMPARE(child<QLineEdit>(s.page(), "SpKcXx")->text(), QString::fromUtf8(shownAfter));
        click(s.page(), "btbtn1");
    }
    // The stock as it was.
    QCOMPARE(column(s.f.db(), "select 库存 from Spb where 编码='G001'"), QStringList{"24"});
}

// 300 goods across 7 categories are added. Every search text is a prefix of all 300 values in its
// column, and the first check makes sure every search column is covered.
void TestGoodsPage::searchesUseAnIndex() {
    Fixture f;
    for (int i = 0; i < 300; ++i)
        addGoods(f.db(), QString("C%1").arg(i), QString("商品%1").arg(i), QString("分类%1").arg(i % 7),
                 {{"拼音", QString("sp%1").arg(i)}, {"条码", QString("69%1").arg(i)}});
    QStringList statements;
    f.db().setStatementObserver([&](const QString& sql) { statements << sql; });
    // Each search matches more than a page: its count and its second page run too.
    const QStringList texts{"C", "sp", "商品", "分类", "69"};
    QCOMPARE(texts.size(), goods::searchColumns().size());
    for (int kind = 0; kind < texts.size(); ++kind) {
        ui::RecordModel model(QVector<ui::Column>{{"编码", "编码"}});
        model.setSource(goods::goodsSearch(f.db(), kind, texts.at(kind)));
        // totalRows triggers the count query.
        QCOMPARE(model.totalRows(), 300);
        // fetchMore loads the second page.
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 300);
    }
    goods::codeOwner(f.db(), "C1", 5);
    goods::categoryNameTaken(f.db(), "分类1", 2);
    f.db().setStatementObserver({});
    // Five searches each run a first page, a count and a second page (15 statements), plus one
    // statement for each of the two lookups, for 17 in all.
    QCOMPARE(statements.size(), 5 * 3 + 2);
    // fullScans lists the recorded statements that scan a table; none may.
    const QStringList scans = fullScans(f.db(), statements);
    QVERIFY2(scans.isEmpty(), qPrintable(scans.join('\n')));
}

// A freshly created file has six indexes whose names start with Sp.
void TestGoodsPage::aShopOfTheLastVersionGetsTheIndexes() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Kvdata.db");
    const QString indexes =
        "select name from sqlite_master where type='index' and name like 'Sp%' order by name";
    const QStringList expected{"SpFlb_分类名称", "Spb_分类名称", "Spb_名称",
                               "Spb_库存下限",   "Spb_拼音",     "Spb_条码"};
    {
        core::createDatabase(path, Fixture::kKey);
        core::Database db;
        db.open(path, Fixture::kKey);
        QCOMPARE(column(db, indexes), expected);
    }
    // A file of the version before, holding a category name twice.
    makeOlderVersion(
        path, 2,
        "drop index Spb_拼音; drop index Spb_名称; drop index Spb_分类名称; drop index Spb_条码; "
        "drop index SpFlb_分类名称; insert into SpFlb values ('饮料'); insert into SpFlb values "
        "('饮料');");
    // Opening through TDM raises user_version to kSchemaVersion and recreates the five indexes.
    // Both duplicate 饮料 rows are kept.
    core::TDM dm(path, Fixture::kKey);
    QCOMPARE(column(dm.db(), "PRAGMA user_version"), QStringList{QString::number(core::kSchemaVersion)});
    QCOMPARE(column(dm.db(), indexes), expected);
    QCOMPARE(column(dm.db(), "select count(*) from SpFlb"), QStringList{"2"});
}

QTEST_MAIN(TestGoodsPage)
#include "tst_goodspage.moc"
