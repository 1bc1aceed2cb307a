/*
 * Drives the member picker dialog through members::pickMember and checks what it lists, how typing
 * narrows the list, how a row is chosen or nothing is, where the dialog appears and the statement
 * action in its context menu. Each test fills a Fixture database with members and queues a handler
 * on f.modals() that works the dialog once pickMember opens it. It then calls pickMember and
 * compares the card number returned, where an empty string means nothing was chosen. Tests that
 * only inspect the dialog check f.modals().finished() afterwards, so a handler that never ran
 * cannot pass unnoticed.
 */
#include "MemberFixture.h"
#include "core/Permissions.h"
#include "core/Session.h"
#include "members/TFrm_MemberList.h"
#include "shell/Subsystems.h"

#include <QAction>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>

using namespace test;

namespace {

// Four members, each given as card, name and initials. The tests depend on this order: the list
// shows rows in the order added (A200 before 3003), not sorted by card.
void addMembers(core::Database& db) {
    addMember(db, "0012", "张三", "zs");
    addMember(db, "1001", "李四", "ls");
    addMember(db, "A200", "Bob", "Bob");
    addMember(db, "3003", "张小明", "zxm");
}

// Reads column 0 of each row, which holds the card number, so tests compare cards in display
// order.
QStringList listedCards(const QDialog& picker) {
    QAbstractItemModel* m = child<QTableView>(&picker, "DgList")->model();
    QStringList cards;
    for (int r = 0; r < m->rowCount(); ++r)
        cards << m->index(r, 0).data().toString();
    return cards;
}

// The picker reports its record count as the status bar's current message.
QString statusText(const QDialog& picker) {
    return child<QStatusBar>(&picker, "StaBar")->currentMessage();
}

// The picker as a sale dialog opens it, for a session with nobody logged in.
QString pick(Fixture& f, QWidget* caller, const QVector<qlonglong>& among = {}) {
    // A fresh Session built on f.dm() with nobody logged in, living only for this one pick.
    core::Session session(f.dm());
    return members::pickMember(session, caller, among);
}

} // namespace

class TestMemberPicker : public QObject {
    Q_OBJECT
private slots:
    void opensWithAllMembers();
    void narrowsWithEveryKey_data();
    void narrowsWithEveryKey();
    void enterInTheListChoosesTheRow();
    void doubleClickChooses();
    void closingChoosesNothing();
    void limitedToTheMatchesOfAName();
    void findsEveryReadingOfASurname();
    void downArrowNeedsRows();
    void placedBesideTheCaller();
    void statementOfTheCurrentRow();
};

void TestMemberPicker::opensWithAllMembers() {
    Fixture f;
    addMembers(f.db());
    // Only inspects the freshly opened dialog; the card that pick returns is not checked here.
    f.modals().then([](QDialog& dlg) {
        QCOMPARE(dlg.windowTitle(), QString("会员列表"));
        QCOMPARE(listedCards(dlg), (QStringList{"0012", "1001", "A200", "3003"}));
        QCOMPARE(statusText(dlg), QString("列表共有4条记录"));
        QAbstractItemModel* m = child<QTableView>(&dlg, "DgList")->model();
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"会员卡号", "姓名", "性别", "会员分类", "手机"}));
    });
    pick(f, nullptr);
    QVERIFY(f.modals().finished());
}

void TestMemberPicker::narrowsWithEveryKey_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("cards");
    // Worked rows: "12z" finds 0012 only by running from the card "0012" into the initials "zs",
    // and "s张" runs from the initials "zs" into the name "张三". So matching runs over card,
    // initials and name joined end to end. "00" occurs in all four cards. "s" is in the initials
    // zs and ls but not in zxm or Bob. "ZX" and "bob" show that case is ignored.
    QTest::newRow("initials") << "zs" << QStringList{"0012"};
    QTest::newRow("initials in other case") << "ZX" << QStringList{"3003"};
    QTest::newRow("one initial anywhere") << "s" << QStringList{"0012", "1001"};
    QTest::newRow("card number part") << "00" << QStringList{"0012", "1001", "A200", "3003"};
    QTest::newRow("end of card, start of initials") << "12z" << QStringList{"0012"};
    QTest::newRow("end of initials, start of name") << "s张" << QStringList{"0012"};
    QTest::newRow("name") << "张" << QStringList{"0012", "3003"};
    QTest::newRow("Latin name in other case") << "bob" << QStringList{"A200"};
    QTest::newRow("nothing") << "qq" << QStringList{};
}

void TestMemberPicker::narrowsWithEveryKey() {
    QFETCH(QString, typed);
    QFETCH(QStringList, cards);
    Fixture f;
    addMembers(f.db());
    f.modals().then([&](QDialog& dlg) {
        // Counts only the statements prepared from here on, so the check below sees just what the
        // typing cost.
        const quint64 before = f.db().statementsPrepared();
        typeInto(&dlg, "EdtSearch", typed);
        // The search runs in memory: at most one query for each key typed (the rows to show),
        // not one for the key and another for the text change.
        QVERIFY(f.db().statementsPrepared() - before <= quint64(typed.size()));
        QCOMPARE(listedCards(dlg), cards);
        QCOMPARE(statusText(dlg), QString("列表共有%1条记录").arg(cards.size()));
        // Deleting the text again lists everybody.
        auto* search = child<QLineEdit>(&dlg, "EdtSearch");
        for (int i = 0; i < typed.size(); ++i)
            QTest::keyClick(search, Qt::Key_Backspace);
        QCOMPARE(listedCards(dlg).size(), 4);
    });
    pick(f, nullptr);
    QVERIFY(f.modals().finished());
}

void TestMemberPicker::enterInTheListChoosesTheRow() {
    Fixture f;
    addMembers(f.db());
    f.modals().then([](QDialog& dlg) {
        auto* search = child<QLineEdit>(&dlg, "EdtSearch");
        auto* list = child<QTableView>(&dlg, "DgList");
        // "张" leaves 0012 and 3003. Down moves focus from the search box into the list, where row
        // 1 is 3003, and Return in the list chooses it.
        typeText(search, "张");
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(dlg.focusWidget(), static_cast<QWidget*>(list));
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
    });
    QCOMPARE(pick(f, nullptr), QString("3003"));
}

void TestMemberPicker::doubleClickChooses() {
    Fixture f;
    addMembers(f.db());
    f.modals().then([](QDialog& dlg) {
        auto* list = child<QTableView>(&dlg, "DgList");
        const QModelIndex row = list->model()->index(2, 0);
        list->setCurrentIndex(row);
        // Emits doubleClicked directly rather than simulating the mouse. Row 2 of the unfiltered
        // list is A200.
        emit list->doubleClicked(row);
    });
    QCOMPARE(pick(f, nullptr), QString("A200"));
}

// The picker a name search opens: only the members the name matched, searched among themselves;
// Enter in the search box takes the one row left.
void TestMemberPicker::limitedToTheMatchesOfAName() {
    Fixture f;
    addMembers(f.db());
    addMember(f.db(), "0013", "张三", "zs");
    // Looks up a member's ID by card number, because the picker is limited by IDs, not by cards.
    const auto key = [&](const char* card) {
        return core::Query(f.db(), "select ID from Member where 会员卡号=:k")
            .bind(":k", card)
            .open()
            .value(0, 0)
            .toLongLong();
    };
    f.modals().then([](QDialog& dlg) {
        // Only the two IDs passed in are listed, and narrowing works inside that set.
        QCOMPARE(listedCards(dlg), (QStringList{"0012", "0013"}));
        QCOMPARE(statusText(dlg), QString("列表共有2条记录"));
        auto* search = child<QLineEdit>(&dlg, "EdtSearch");
        typeText(search, "001");
        QCOMPARE(listedCards(dlg), (QStringList{"0012", "0013"}));
        typeText(search, "3");
        QCOMPARE(listedCards(dlg), QStringList{"0013"}); // 3003 matches too, but is not offered
        // One row is left, so Return in the search box picks it. downArrowNeedsRows shows Return
        // there choosing nothing when no rows are left.
        QTest::keyClick(search, Qt::Key_Return);
    });
    QCOMPARE(pick(f, nullptr, {key("0012"), key("0013")}), QString("0013"));
    QVERIFY(f.modals().finished());
}

void TestMemberPicker::findsEveryReadingOfASurname() {
    Fixture f;
    addMembers(f.db());
    addMember(f.db(), "0201", "单田芳", "dtf");
    addMember(f.db(), "0202", "曾志伟", "zzw");
    f.modals().then([&](QDialog& dlg) {
        // 单田芳 is stored with initials dtf and 曾志伟 with zzw, yet "stf" and "cZw" find them too: a
        // second initial is accepted for the first character, s for d and c for z. "tf" matches as
        // a plain substring, and "xtf" matches nobody.
        const std::pair<const char*, QStringList> searches[] = {
            {"stf", {"0201"}}, {"dtf", {"0201"}}, {"cZw", {"0202"}}, {"tf", {"0201"}}, {"xtf", {}}};
        for (const auto& [typed, cards] : searches) {
            // Cleared before each search so a typed text does not append to the previous one.
            child<QLineEdit>(&dlg, "EdtSearch")->clear();
            typeInto(&dlg, "EdtSearch", QString::fromLatin1(typed));
            QCOMPARE(listedCards(dlg), cards);
        }
    });
    pick(f, nullptr);
    QVERIFY(f.modals().finished());
}

void TestMemberPicker::closingChoosesNothing() {
    Fixture f;
    addMembers(f.db());
    f.modals().then([](QDialog& dlg) {
        typeText(child<QWidget>(&dlg, "EdtSearch"), "zs");
        // Closing returns an empty string even though "zs" left exactly one row.
        dlg.close();
    });
    QCOMPARE(pick(f, nullptr), QString());
}

void TestMemberPicker::downArrowNeedsRows() {
    Fixture f;
    addMembers(f.db());
    f.modals().then([](QDialog& dlg) {
        auto* search = child<QLineEdit>(&dlg, "EdtSearch");
        search->setFocus();
        typeText(search, "qq");
        // "qq" matches no row, so Down leaves focus in the search box.
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(dlg.focusWidget(), static_cast<QWidget*>(search));
        // Enter in the search field does not choose.
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
    });
    QCOMPARE(pick(f, nullptr), QString());
}

void TestMemberPicker::placedBesideTheCaller() {
    Fixture f;
    addMembers(f.db());
    QDialog caller;
    // The picker is expected 90 right and 68 down from the caller's frame top-left, which includes
    // window decoration, rather than from the caller's client geometry.
    caller.setGeometry(20, 15, 400, 300);
    caller.show();
    QPoint at;
    f.modals().then([&](QDialog& dlg) { at = dlg.pos(); });
    pick(f, &caller);
    QCOMPARE(at, caller.frameGeometry().topLeft() + QPoint(90, 68));
}

// 对账单 in the list's context menu (and Alt+S) shows the current member's statement over the
// picker, once the operator's right is asked; the picker stays open on that member.
void TestMemberPicker::statementOfTheCurrentRow() {
    Fixture f;
    addMembers(f.db());
    f.addOperator("002", "店员", "1", 1, {core::kRightStatement});
    core::Session session(f.dm());
    QSignalSpy refusals(&session, &core::Session::refused);
    QStringList shown;
    // Replaces the statement subsystem with a recorder. It checks that it gets this test's session
    // and the picker as parent, and it collects the cards shown. Subsystems::clear() at the end
    // removes it, since it captures locals by reference.
    shell::Subsystems::setMemberStatement([&](core::Session& s, const QString& card, QWidget* parent) {
        QCOMPARE(&s, &session);
        QCOMPARE(parent->objectName(), QString("TFrm_MemberList"));
        shown << card;
    });
    // Selects a row, checks the action's label and that the list offers the action through an
    // actions context menu, triggers it, and checks that the picker stays open.
    const auto statementOfRow = [&](QDialog& dlg, int row) {
        auto* list = child<QTableView>(&dlg, "DgList");
        list->setCurrentIndex(list->model()->index(row, 0));
        QAction* statement = child<QAction>(&dlg, "actStatement");
        QCOMPARE(statement->text(), QString("对账单(&S)"));
        QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(list->actions().contains(statement));
        statement->trigger();
        QVERIFY(dlg.isVisible());
    };
    session.setLoggedIn({f.operatorKey("002"), "店员", "002"});
    f.modals().then([&](QDialog& dlg) {
        statementOfRow(dlg, 1);
        QTest::keyClick(child<QTableView>(&dlg, "DgList"), Qt::Key_Return);
    });
    // First pass: the operator lacks the right, so triggering on row 1 (1001) shows nothing and
    // session.refused fires once. Return still picks 1001.
    QCOMPARE(members::pickMember(session, nullptr), QString("1001"));
    QCOMPARE(shown, QStringList{});
    QCOMPARE(refusals.size(), 1);

    // With the right set, row 2 (A200) is shown and focus returns to the list. Triggering in the
    // emptied list neither shows anything nor adds a refusal, so the count stays at one.
    f.setFlag("店员", core::kRightStatement, true);
    f.modals().then([&](QDialog& dlg) {
        statementOfRow(dlg, 2);
        QCOMPARE(dlg.focusWidget(), dlg.findChild<QWidget*>("DgList"));
        // Nothing to show in an empty list.
        typeInto(&dlg, "EdtSearch", "qq");
        child<QAction>(&dlg, "actStatement")->trigger();
        dlg.reject();
    });
    QCOMPARE(members::pickMember(session, nullptr), QString());
    QCOMPARE(shown, QStringList{"A200"});
    QCOMPARE(refusals.size(), 1);
    shell::Subsystems::clear();
}

QTEST_MAIN(TestMemberPicker)
#include "tst_memberpicker.moc"
