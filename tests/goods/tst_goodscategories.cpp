/*
 * Qt Test suite for the category tab of the goods page. Each test builds a fresh GoodsPage seeded
 * by addCategories, switches to the categories view and clicks buttons by object name. It then
 * checks three things: the dialogs recorded by the fixture's message sink, the SpFlb table read
 * through categories(), and the names shown in column 0 of DBG4. The save cases are data driven:
 * an empty edited name means a new category, and the expected caption and group state are derived
 * from the expected message. The keyboard tests show and activate the main window first, because
 * focusWidget is only meaningful for an active window.
 */
#include "GoodsFixture.h"

using namespace test;

namespace {

// Categories go in before the goods, and each goods row holds its category as plain text in 分类名称.
// Insertion order is 饮料 then Snacks, which every expected list below relies on.
void addCategories(core::Database& db) {
    addCategory(db, "饮料");
    addCategory(db, "Snacks");
    addGoods(db, "G1", "可乐", "饮料");
    addGoods(db, "G2", "薯片", "Snacks");
}

// Ordered by ID, so each comparison checks order as well as content; a new category always appears
// at the end.
QStringList categories(core::Database& db) {
    return column(db, "select 分类名称 from SpFlb order by ID");
}

} // namespace

class TestGoodsCategories : public QObject {
    Q_OBJECT
private slots:
    void showingThePageListsAndHidesTheGroup();
    void save_data();
    void save();
    void deleteLeavesTheNameOnGoods();
    void deleteAnsweredNoKeepsTheCategory();
    void keyboardAlone();
    void groupCanBeLeft_data();
    void groupCanBeLeft();
    void editingAnotherRowReplacesTheGroup();
};

// The grid stays empty until showCategories loads it, and GBx1 opens only through the add button.
// Leaving for the goods view and coming back closes the group. Emptying SpFlb and reloading leaves
// no current row, so edit and delete are disabled.
void TestGoodsCategories::showingThePageListsAndHidesTheGroup() {
    GoodsPage s({}, addCategories);
    QVERIFY(shown(s.page(), "DBG4", 0).isEmpty());
    s.showCategories();
    QCOMPARE(shown(s.page(), "DBG4", 0), (QStringList{"饮料", "Snacks"}));
    QVERIFY(!s.groupShown("GBx1"));
    click(s.page(), "BtnAdd_SpFL");
    QVERIFY(s.groupShown("GBx1"));
    // The buttons on the row stay usable while the group is open.
    QVERIFY(child<QPushButton>(s.page(), "BtnEdit_SPFL")->isEnabled());

    s.showGoods();
    s.showCategories();
    QVERIFY(!s.groupShown("GBx1"));
    QVERIFY(child<QPushButton>(s.page(), "Btndel_SPFL")->isEnabled());

    // SpFlb is emptied behind the page's back; the grid keeps its old rows until BtnListSpFL
    // reloads them.
    core::Query(s.f.db(), "delete from SpFlb").exec();
    click(s.page(), "BtnListSpFL");
    QVERIFY(shown(s.page(), "DBG4", 0).isEmpty());
    for (const char* b : {"BtnEdit_SPFL", "Btndel_SPFL"})
        QVERIFY2(!child<QPushButton>(s.page(), b)->isEnabled(), b);
}

// Names are trimmed before both checks and storing, and the message echoes the trimmed text.
// Uniqueness ignores letter case, so "snacks" is refused against Snacks. Renaming Snacks to SNACKS
// passes because the edited row itself is left out of the uniqueness check.
void TestGoodsCategories::save_data() {
    QTest::addColumn<QString>("edited"); // empty: a new category
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("stored");
    const QStringList before{"饮料", "Snacks"};
    const QString empty = "分类名称不能为空。";
    QTest::newRow("new") << ""
                         << "日用品"
                         << "商品分类名称【日用品】新建成功 ！" << QStringList{"饮料", "Snacks", "日用品"};
    QTest::newRow("new, blanks around")
        << ""
        << "  日用品 "
        << "商品分类名称【日用品】新建成功 ！" << QStringList{"饮料", "Snacks", "日用品"};
    QTest::newRow("new, empty") << ""
                                << "" << empty << before;
    QTest::newRow("new, blanks only") << ""
                                      << "   " << empty << before;
    QTest::newRow("new, taken in another letter case")
        << ""
        << "snacks"
        << "商品分类名称【snacks】已经存在，请输入新的分类名称。" << before;
    QTest::newRow("rename") << "Snacks"
                            << "零食"
                            << "商品分类名称【零食】修改成功 ！" << QStringList{"饮料", "零食"};
    QTest::newRow("own name in another letter case")
        << "Snacks"
        << "SNACKS"
        << "商品分类名称【SNACKS】修改成功 ！" << QStringList{"饮料", "SNACKS"};
    QTest::newRow("rename to a name taken") << "Snacks"
                                            << "饮料"
                                            << "商品分类名称【饮料】已经存在，请输入新的分类名称。" << before;
    QTest::newRow("rename to empty") << "Snacks"
                                     << "" << empty << before;
}

// The group's title and save button text differ between new and edit mode, and edit mode starts
// with the selected name in FLmc. Exactly one message is shown for each save.
void TestGoodsCategories::save() {
    QFETCH(QString, edited);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QStringList, stored);
    GoodsPage s({}, addCategories);
    s.showCategories();
    const bool adding = edited.isEmpty();
    if (adding) {
        click(s.page(), "BtnAdd_SpFL");
        QCOMPARE(child<QGroupBox>(s.page(), "GBx1")->title(), QString("新建分类:"));
        QCOMPARE(child<QPushButton>(s.page(), "BtnSave_SpFL")->text(), QString("新建分类(&S)"));
        QVERIFY(child<QLineEdit>(s.page(), "FLmc")->text().isEmpty());
    } else {
        select(s.page(), "DBG4", 0, edited);
        click(s.page(), "BtnEdit_SPFL");
        QCOMPARE(child<QGroupBox>(s.page(), "GBx1")->title(), QString("修改分类："));
        QCOMPARE(child<QPushButton>(s.page(), "BtnSave_SpFL")->text(), QString("修改分类(&S)"));
        QCOMPARE(child<QLineEdit>(s.page(), "FLmc")->text(), edited);
    }
    typeInto(s.page(), "FLmc", typed);

    click(s.page(), "BtnSave_SpFL");

    QCOMPARE(s.f.messages().texts(), QStringList{message});
    // Example: "商品分类名称【零食】修改成功 ！" ends with the suffix, so it counts as saved, the caption is 提示
    // and the group closes. "分类名称不能为空。" does not end with it, so the caption is 警告 and the group
    // stays open.
    const bool saved = message.endsWith("成功 ！");
    QCOMPARE(captions(s.f.messages()), QStringList{saved ? "提示" : "警告"});
    QCOMPARE(categories(s.f.db()), stored);
    QCOMPARE(s.groupShown("GBx1"), !saved);
    QCOMPARE(shown(s.page(), "DBG4", 0), stored);
    // Renaming a category changes no goods row.
    QCOMPARE(column(s.f.db(), "select 分类名称 from Spb order by ID"), (QStringList{"饮料", "Snacks"}));
}

// Yes is queued before the click, so the confirmation asked inside the click gets it. A question
// and then a success notice are shown. G2 still names Snacks afterwards, because deleting a
// category does not touch goods rows.
void TestGoodsCategories::deleteLeavesTheNameOnGoods() {
    GoodsPage s({}, addCategories);
    s.showCategories();
    select(s.page(), "DBG4", 0, "Snacks");
    s.f.messages().answer(ui::Answer::Yes);

    click(s.page(), "Btndel_SPFL");

    QCOMPARE(s.f.messages().texts(), (QStringList{"确实要删除商品分类【Snacks】吗？ ", "删除成功 ！"}));
    QCOMPARE(captions(s.f.messages()), (QStringList{"询问", "提示"}));
    QCOMPARE(categories(s.f.db()), QStringList{"饮料"});
    QCOMPARE(shown(s.page(), "DBG4", 0), QStringList{"饮料"});
    QCOMPARE(column(s.f.db(), "select 分类名称 from Spb where 编码='G2'"), QStringList{"Snacks"});
}

// Nothing is selected, so both clicks act on the first row, 饮料. The first question is answered No.
// The second is answered by Enter. Both questions are shown and both categories remain, which
// shows that Enter counts as No.
void TestGoodsCategories::deleteAnsweredNoKeepsTheCategory() {
    GoodsPage s({}, addCategories);
    s.showCategories();
    s.f.messages().answer(ui::Answer::No);
    click(s.page(), "Btndel_SPFL");
    s.f.messages().pressEnter();
    click(s.page(), "Btndel_SPFL");
    QCOMPARE(s.f.messages().texts(), QStringList(2, "确实要删除商品分类【饮料】吗？ "));
    QCOMPARE(categories(s.f.db()), (QStringList{"饮料", "Snacks"}));
}

// Return in FLmc moves focus to the save button rather than saving, and a second Return saves. The
// same FLmc pointer is used after reopening, so the group reuses one line edit.
void TestGoodsCategories::keyboardAlone() {
    GoodsPage s({}, addCategories);
    s.main->show();
    s.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.main.get()));
    s.showCategories();
    click(s.page(), "BtnAdd_SpFL");
    auto* name = child<QLineEdit>(s.page(), "FLmc");
    QCOMPARE(s.main->focusWidget(), static_cast<QWidget*>(name));
    typeText(name, "日用品");
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(s.main->focusWidget(), child<QWidget>(s.page(), "BtnSave_SpFL"));
    QTest::keyClick(s.main->focusWidget(), Qt::Key_Return);
    QCOMPARE(categories(s.f.db()), (QStringList{"饮料", "Snacks", "日用品"}));

    // Esc leaves the group without saving.
    click(s.page(), "BtnAdd_SpFL");
    typeText(name, "不要");
    QTest::keyClick(name, Qt::Key_Escape);
    QVERIFY(!s.groupShown("GBx1"));
    // Still 3 rows: the first save added 日用品, and the Esc round added nothing.
    QCOMPARE(categories(s.f.db()).size(), 3);
}

// Four rows: two buttons that open the group, each left in two ways.
void TestGoodsCategories::groupCanBeLeft_data() {
    QTest::addColumn<QString>("open");  // the button that opened the group
    QTest::addColumn<bool>("byEscape"); // else by the group's 取消 button
    QTest::newRow("new, 取消") << "BtnAdd_SpFL" << false;
    QTest::newRow("new, Esc") << "BtnAdd_SpFL" << true;
    QTest::newRow("edit, 取消") << "BtnEdit_SPFL" << false;
    QTest::newRow("edit, Esc") << "BtnEdit_SPFL" << true;
}

// After leaving, focus returns to DBG4, no message is shown and the window stays visible, so Esc
// closes only the group.
void TestGoodsCategories::groupCanBeLeft() {
    QFETCH(QString, open);
    QFETCH(bool, byEscape);
    GoodsPage s({}, addCategories);
    s.main->show();
    s.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.main.get()));
    s.showCategories();
    select(s.page(), "DBG4", 0, "Snacks");
    click(s.page(), open);
    auto* name = child<QLineEdit>(s.page(), "FLmc");
    typeText(name, "不要");
    if (byEscape)
        QTest::keyClick(name, Qt::Key_Escape);
    else
        click(s.page(), "BtnCancel_SpFL");
    QVERIFY(!s.groupShown("GBx1"));
    QCOMPARE(s.main->focusWidget(), child<QWidget>(s.page(), "DBG4"));
    QCOMPARE(categories(s.f.db()), (QStringList{"饮料", "Snacks"}));
    QVERIFY(s.f.messages().shown().isEmpty());
    QVERIFY(s.main->isVisible());
    // Saving after leaving saves nothing.
    child<QPushButton>(s.page(), "BtnSave_SpFL")->click();
    QCOMPARE(categories(s.f.db()), (QStringList{"饮料", "Snacks"}));
}

// A second edit loads the newly selected row's name into the open group instead of keeping the
// first.
void TestGoodsCategories::editingAnotherRowReplacesTheGroup() {
    GoodsPage s({}, addCategories);
    s.showCategories();
    select(s.page(), "DBG4", 0, "饮料");
    click(s.page(), "BtnEdit_SPFL");
    auto* name = child<QLineEdit>(s.page(), "FLmc");
    QCOMPARE(name->text(), QString("饮料"));
    select(s.page(), "DBG4", 0, "Snacks");
    click(s.page(), "BtnEdit_SPFL");
    QCOMPARE(name->text(), QString("Snacks"));
    typeInto(s.page(), "FLmc", "零食");
    click(s.page(), "BtnSave_SpFL");
    QCOMPARE(categories(s.f.db()), (QStringList{"饮料", "零食"}));

    // From a new category to an edit: the group now edits the row.
    click(s.page(), "BtnAdd_SpFL");
    select(s.page(), "DBG4", 0, "饮料");
    click(s.page(), "BtnEdit_SPFL");
    QCOMPARE(child<QPushButton>(s.page(), "BtnSave_SpFL")->text(), QString("修改分类(&S)"));
    QCOMPARE(name->text(), QString("饮料"));

    // Deleting the row being edited closes the group: nothing is left to save.
    s.f.messages().answer(ui::Answer::Yes);
    click(s.page(), "Btndel_SPFL");
    QVERIFY(!s.groupShown("GBx1"));
    // Only 零食 is left: 饮料 was deleted while it was being edited.
    QCOMPARE(categories(s.f.db()), (QStringList{"零食"}));
}

QTEST_MAIN(TestGoodsCategories)
#include "tst_goodscategories.moc"
