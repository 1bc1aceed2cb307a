/*
 * Exercises ui::RecordModel over the member list using a thousand generated members. It checks
 * that setSource reads only the first page through one prepared statement, and that fetching,
 * sorting, title clicks and findRow walk the whole list in the same order a plain SQL query gives.
 * It also checks that the members page keeps its row after a delete, that core::TextSearchIndex
 * matches what the engine's case-ignoring like finds, and that member searches and edits never
 * scan the Member table. Each test builds its own Fixture, fills it with addManyMembers and
 * compares the model's keys from allKeys with keysInSqlOrder.
 */
#include "MemberFixture.h"
#include "core/Engine.h"
#include "core/TextSearchIndex.h"
#include "members/MemberStore.h"
#include "ui/RecordModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

using namespace test;

namespace {

// Not a multiple of six, so the six names of addManyMembers do not occur equally: name indexes 0
// to 3 get 167 rows each, while Bob and bob get 166 each.
constexpr int kMembers = 1000;

// Many members: names repeat (ties for sorting), some registration dates are missing (nulls).
void addManyMembers(core::Database& db) {
    // One transaction around all thousand inserts; t.commit() at the end makes them visible
    // together.
    core::Transaction t(db);
    core::Query q(
        db, "insert into Member (会员卡号, 姓名, 拼音, 手机, 登记日期) values (:kh, :xm, :py, :sj, :dj)");
    const QStringList names{"张三", "李四", "王五", "赵六", "Bob", "bob"};
    for (int i = 0; i < kMembers; ++i) {
        // Card numbers are i * 7 mod 1000 plus 10000. As 7 and 1000 share no factor this is a
        // permutation, so the cards are distinct, 10000 to 10999, but not in ID order (i = 1 gives
        // 10007, i = 143 gives 10001). Every fifth member (200 in all) gets a NULL date; the rest
        // get day i % 28 + 1, padded to two digits.
        q.bind(":kh", QString("%1").arg(i * 7 % kMembers + 10000))
            .bind(":xm", names.at(i % names.size()))
            .bind(":py", QString("p%1").arg(i % 13))
            .bind(":sj", QString("139%1").arg(i, 8, 10, QChar('0')))
            .bind(":dj", i % 5 == 0 ? QVariant()
                                    : QVariant(QString("2024-01-%1").arg(i % 28 + 1, 2, 10, QChar('0'))))
            .exec();
    }
    t.commit();
}

// Reference order: the IDs as the engine itself returns them for the given order by clause, which
// is pasted into the statement as it stands.
QList<qlonglong> keysInSqlOrder(core::Database& db, const QString& orderBy) {
    QList<qlonglong> keys;
    core::Query(db, "select ID from Member order by " + orderBy).forEachRow([&](const QVector<QVariant>& r) {
        keys << r.at(0).toLongLong();
    });
    return keys;
}

// Drains every page first, so the keys cover the whole list and not only what the model had loaded
// so far.
QList<qlonglong> allKeys(ui::RecordModel& model) {
    while (model.canFetchMore({}))
        model.fetchMore({});
    QList<qlonglong> keys;
    for (int r = 0; r < model.rowCount(); ++r)
        keys << model.fieldValue(r, "RowKey").toLongLong();
    return keys;
}

// Pairs of stored field and column title; column 3 is the status, read through displayText in
// readsAPageAtATime.
QVector<ui::Column> gridColumns() {
    return {
        {"会员卡号", "会员卡号"}, {"姓名", "会员姓名"}, {"登记日期", "登记日期"}, {"会员状态", "会员状态"}};
}

} // namespace

class TestMemberLists : public QObject {
    Q_OBJECT
private slots:
    void readsAPageAtATime();
    void sortsInSqlThroughTheWholeList_data();
    void sortsInSqlThroughTheWholeList();
    void titleClickSorts();
    void findsAKeyBeyondTheFirstScreen();
    void pageKeepsPlaceAfterDelete();
    void pickerMatchesInMemory();
    void searchesUseAnIndex();
};

void TestMemberLists::readsAPageAtATime() {
    Fixture f;
    addManyMembers(f.db());
    ui::RecordModel model(gridColumns());
    QTableView grid;
    ui::bindGrid(&grid, &model);
    // Counts statements prepared from here on, holding setSource to a single prepared statement
    // even though it also reports totalRows.
    const quint64 before = f.db().statementsPrepared();
    model.setSource(members::memberList(f.db()));
    QCOMPARE(f.db().statementsPrepared() - before, quint64(1));
    QCOMPARE(model.rowCount(), ui::RecordModel::kPageRows);
    QCOMPARE(model.totalRows(), qlonglong(kMembers));
    // Scrolling to the end reads the rest, in table order, as one full read would.
    grid.resize(400, 300);
    grid.show();
    grid.scrollToBottom();
    // Polls, because the view asks for more rows through the event loop after the scroll.
    QTRY_VERIFY(model.rowCount() > ui::RecordModel::kPageRows);
    QCOMPARE(allKeys(model), keysInSqlOrder(f.db(), "ID"));
    QCOMPARE(model.fieldValue(0, "会员状态").toString(), QString("Y")); // the stored value ...
    QCOMPARE(model.displayText(0, 3), QString("有效"));                 // ... and the shown one
}

void TestMemberLists::sortsInSqlThroughTheWholeList_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("sorted");
    QTest::newRow("name, ties by key") << 1 << int(Qt::AscendingOrder) << "姓名";
    QTest::newRow("name descending") << 1 << int(Qt::DescendingOrder) << "姓名";
    QTest::newRow("dates with nulls") << 2 << int(Qt::AscendingOrder) << "登记日期";
    QTest::newRow("dates with nulls, descending") << 2 << int(Qt::DescendingOrder) << "登记日期";
    QTest::newRow("card") << 0 << int(Qt::DescendingOrder) << "会员卡号";
}

void TestMemberLists::sortsInSqlThroughTheWholeList() {
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QString, sorted);
    Fixture f;
    // A NULL lower than every value, whatever the engine's own habit; ties by key.
    const bool descending = order == Qt::DescendingOrder;
    const QString sql = f.db().engine().orderNullsLow(sorted, descending) +
                        (descending ? QStringLiteral(", ID desc") : QStringLiteral(", ID"));
    addManyMembers(f.db());
    ui::RecordModel model(gridColumns());
    model.setSource(members::memberList(f.db()));
    model.sort(column, Qt::SortOrder(order));
    QVERIFY(model.sortedBy(column));
    // After the sort only one page is loaded again; allKeys then fetches the rest in the sorted
    // order.
    QCOMPARE(model.rowCount(), ui::RecordModel::kPageRows);
    QCOMPARE(allKeys(model), keysInSqlOrder(f.db(), sql));
    // A list opened again keeps the order chosen.
    model.setSource(members::memberSearch(f.db(), 2, members::Match::Prefix, "b"));
    QCOMPARE(model.totalRows(), qlonglong(2 * (kMembers / 6))); // Bob and bob
    QVERIFY(model.sortedBy(column));
}

void TestMemberLists::titleClickSorts() {
    Fixture f;
    addManyMembers(f.db());
    ui::RecordModel model(gridColumns());
    QTableView grid;
    ui::bindGrid(&grid, &model);
    model.setSource(members::memberList(f.db()));
    grid.show();
    QHeaderView* header = grid.horizontalHeader();
    // Clicks 5 pixels inside the section's left edge, halfway down the header.
    auto clickTitle = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    clickTitle(1);
    QCOMPARE(header->sortIndicatorSection(), 1);
    // Ascending, Bob or bob must lead; toLower accepts either spelling at the top.
    QCOMPARE(model.fieldValue(0, "姓名").toString().toLower(), QString("bob"));
    // The sort moves the current row back to the top.
    QCOMPARE(grid.currentIndex().row(), 0);
    clickTitle(1);
    // A second click on the same title reverses the order.
    QCOMPARE(model.fieldValue(0, "姓名").toString(), QString("赵六"));
}

void TestMemberLists::findsAKeyBeyondTheFirstScreen() {
    Fixture f;
    addManyMembers(f.db());
    ui::RecordModel model(gridColumns());
    model.setSource(members::memberList(f.db()));
    const QList<qlonglong> keys = keysInSqlOrder(f.db(), "ID");
    // Row 900 lies far beyond the first page; findRow must keep fetching until it reaches the key,
    // which the row count then shows.
    QCOMPARE(model.findRow("RowKey", keys.at(900)), 900);
    QVERIFY(model.rowCount() > 900);
    // A value found nowhere reads the whole list and gives -1.
    QCOMPARE(model.findRow("会员卡号", "nope"), -1);
}

void TestMemberLists::pageKeepsPlaceAfterDelete() {
    Fixture f;
    MembersInstalled installed;
    addManyMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    auto* grid = child<QTableView>(main.get(), "Dg1");
    auto* model = static_cast<ui::RecordModel*>(grid->model());
    QCOMPARE(child<QLabel>(main.get(), "ListAllHY")->text(), QString("共有会员记录：%1").arg(kMembers));
    // ensureRow loads pages until row 450 exists.
    QVERIFY(model->ensureRow(450));
    grid->setCurrentIndex(model->index(450, 0));
    const QString deleted = model->fieldValue(450, "会员卡号").toString();
    const QString following = model->fieldValue(451, "会员卡号").toString();
    // The confirmation the delete asks for is answered Yes in advance.
    f.messages().answer(ui::Answer::Yes);
    click(main.get(), "BtnDel_Hy");
    QVERIFY(memberRow(f.db(), deleted).isEmpty());
    // After the delete the grid stays on row 450, which now holds the member that followed.
    QCOMPARE(grid->currentIndex().row(), 450);
    QCOMPARE(model->fieldValue(450, "会员卡号").toString(), following);
    QCOMPARE(child<QLabel>(main.get(), "ListAllHY")->text(), QString("共有会员记录：%1").arg(kMembers - 1));
}

void TestMemberLists::pickerMatchesInMemory() {
    Fixture f;
    addManyMembers(f.db());
    core::TextSearchIndex index;
    // The index is filled through a visitor that forEachMemberSearchText calls for each member.
    index.load([&](const auto& visit) { members::forEachMemberSearchText(f.db(), visit); });
    // The same members, in the same order, as the engine's like over the three columns.
    for (const QString needle : {"1", "12", "0012", "b", "BO", "p1", "张", "三", "五p", "qq", ""}) {
        QList<qlonglong> expected;
        core::Query(f.db(), "select ID from Member where " +
                                f.db().engine().likeIgnoringCase("会员卡号||拼音||姓名", ":t") +
                                " order by ID")
            .bind(":t", "%" + needle + "%")
            .forEachRow([&](const QVector<QVariant>& r) { expected << r.at(0).toLongLong(); });
        // Both sides list IDs in ascending order.
        QCOMPARE(QList<qlonglong>(index.matching(needle)), expected);
    }
}

void TestMemberLists::searchesUseAnIndex() {
    Fixture f;
    addManyMembers(f.db());
    addHistory(f.db(), "10000", "T1");
    QStringList statements;
    // Records the text of every statement run until the observer is cleared at the end.
    f.db().setStatementObserver([&](const QString& sql) { statements << sql; });
    for (int column = 0; column < members::queryColumns().size(); ++column)
        for (const members::Match match : {members::Match::Prefix, members::Match::Exact}) {
            ui::RecordModel model(gridColumns());
            // "s" also looks for the surnames read with an s (单, 沈 …) under their other initials.
            for (const char* text : {"1", "s"}) {
                model.setSource(members::memberSearch(f.db(), column, match, text));
                // totalRows and fetchMore force both the count and a further page read for each
                // search.
                model.totalRows();
                model.fetchMore({});
            }
        }
    // Single-member lookups and writes, the delete included, fall under the same scan check.
    members::findMember(f.db(), "10000");
    members::setCardState(f.db(), "10000", "L");
    members::replaceCard(f.db(), "10000", "20000");
    members::membersByKey(f.db(), {1, 2, 3})->next(10);
    members::deleteMember(f.db(), "20000");
    f.db().setStatementObserver({});
    // Guards against an observer that recorded nothing, which would let the scan check pass with
    // no statements.
    QVERIFY(statements.size() > 30);
    const QStringList scans = fullScans(f.db(), statements, {"Member"});
    // On failure the message lists each statement fullScans reported for Member.
    QVERIFY2(scans.isEmpty(), qPrintable(scans.join('\n')));
}

QTEST_MAIN(TestMemberLists)
#include "tst_memberlists.moc"
