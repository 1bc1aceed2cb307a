// The operation log: each change writes its row in its own transaction (a log row that cannot be
// written takes the change back), with the fields before and after and never a secret; logins,
// failed logins and unlocks; the viewer behind right 65, its filters, its order and its indexes.
#include "consumption/SaleStore.h"
#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/OperatorStore.h"
#include "core/Permissions.h"
#include "goods/GoodsStore.h"
#include "members/MemberStore.h"
#include "queries/RecordStore.h"
#include "queries/ShiftStore.h"
#include "queries/StatementStore.h"
#include "queries/VoidStore.h"
#include "reminders/ReminderStore.h"
#include "settings/AuditStore.h"
#include "settings/Install.h"
#include "settings/TableClearing.h"
#include "shell/Subsystems.h"
#include "shell/TFrmLock.h"
#include "shell/TFrmLogin.h"
#include "shell/TFrm_Main.h"
#include "storedvalue/AccountStore.h"
#include "support/Fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <functional>

using namespace test;
using core::Query;

namespace {

// Used both as the actor and as the operator of every operation. It is the administrator logged in
// with "888" in the viewer test.
const QString kOperatorName = QStringLiteral("系统管理员");

// Member 8001 张三: balance 20, uses 3, points 100; goods G01 at 3.5 with 10 in stock; one sale
// S1 of 8001 (扣卡 5, 5 points) to void; one event.
void addShop(core::Database& db) {
    // The member starts at balance 20, 3 uses and 100 points; each operation's expected before
    // lines quote these values.
    addMember(db, {{"会员卡号", "8001"},
                   {"姓名", "张三"},
                   {"余额", 20},
                   {"次数", 3},
                   {"积分", 100},
                   {"手机", "13900000000"}});
    // Sale S1 deducts 5 from the card and gives 5 points, which the void row expects to come back:
    // balance 25, points 95.
    db.execScript(
        "insert into Spb (编码, 名称, 拼音, 售价, 库存) values ('G01', '可乐', 'kl', 3.5, 10);"
        "insert into DealJlb (交易ID, 会员卡号, 交易类型, 交易时间, 交易日期, 应收金额, 实收金额, 扣卡金额, "
        "获得积分, 操作员) values ('S1', '8001', '手工结算', '2026-12-01 10:00:00', '2026-12-01', 5, 5, 5, "
        "5, '系统管理员');"
        "insert into EventTxb (Title, Content, Alert_date, Alert_State) values ('盘点', '', "
        "'2026-12-20', '未处理');");
}

// What the operations may change, as one text: equal before and after means nothing changed.
QString shopState(core::Database& db) {
    QStringList state;
    // Rows are read in a fixed order, with counts only for tables an operation adds rows to. qx5
    // of manager shows right 5 for the operator edit.
    for (const char* sql :
         {"select 会员卡号, 余额, 次数, 积分, 会员状态, 手机 from Member order by 会员卡号",
          "select 编码, 售价, 库存 from Spb order by 编码",
          "select 交易ID, 作废 from DealJlb order by 交易ID", "select count(*) from ChargeJlb",
          "select count(*) from BonusDhb", "select count(*) from VoidJlb", "select count(*) from EventTxb",
          "select count(*) from ShiftJlb", "select 用户名, qx5 from manager order by 编号"})
        Query(db, QString::fromUtf8(sql)).forEachRow([&state](const QVector<QVariant>& row) {
            for (const QVariant& v : row)
                state << v.toString();
        });
    // One text for all tables, so a single comparison shows whether anything at all was left
    // changed.
    return state.join(QLatin1Char('|'));
}

using Operation = std::function<void(core::Database&)>;

struct LoggedRow {
    QString kind, object, description, before, after, number, name;
};

LoggedRow lastRow(core::Database& db) {
    // The highest ID is the row written last. An empty log gives a row of empty texts.
    const core::RecordSet rs =
        Query(db,
              "select 类别, 对象, 说明, 变更前, 变更后, 操作员编号, 操作员 from AuditJlb order by ID desc")
            .open();
    if (rs.isEmpty())
        return {};
    return {rs.text(0, "类别"),   rs.text(0, "对象"),       rs.text(0, "说明"),  rs.text(0, "变更前"),
            rs.text(0, "变更后"), rs.text(0, "操作员编号"), rs.text(0, "操作员")};
}

int logRows(core::Database& db) {
    return Query(db, "select count(*) from AuditJlb").open().value(0, 0).toInt();
}

qlonglong saleKey(core::Database& db, const QString& id) {
    // Takes the ID key of the sale with the given trade id, which voidRecord needs instead of the
    // trade id.
    return Query(db, "select ID from DealJlb where 交易ID=:id")
        .bind(":id", id)
        .open()
        .value(0, 0)
        .toLongLong();
}

} // namespace

// Registers the std::function type with Qt, which QTest needs to carry it in a data column.
Q_DECLARE_METATYPE(Operation)

class TestAuditLog : public QObject {
    Q_OBJECT
private slots:
    void eachChangeIsLoggedInItsTransaction_data();
    void eachChangeIsLoggedInItsTransaction();
    void anEditThatChangesNothingIsNotLogged();
    void clearingKeepsTheLogAndSaysSo();
    void statementListsTheCardReplacements();
    void loginsFailuresAndUnlocks();
    void viewerNeedsItsRight();
    void viewerListsFiltersAndShowsTheFields();
    void viewerIsServedByIndexes();
};

void TestAuditLog::eachChangeIsLoggedInItsTransaction_data() {
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("before"); // lines the row's 变更前 holds
    QTest::addColumn<QString>("after");  // … and its 变更后

    // 20 + 100 = 120, 3 + 2 = 5 uses, 100 + 10 = 110 points; the amount received (90) is only
    // described.
    QTest::newRow("recharge") << Operation([](core::Database& db) {
        storedvalue::recharge(db, "8001",
                              {core::Money::fromInteger(100), core::Money::fromInteger(2),
                               core::Money::fromInteger(10), core::Money::fromInteger(90)},
                              kOperatorName);
    }) << "recharge"
                              << "8001"
                              << "充值 卡号 8001：金额 100.00 元，次数 2，积分 10，实收 90.00 元"
                              << "余额=20\n次数=3\n积分=100"
                              << "余额=120\n次数=5\n积分=110";
    // A negative recharge is described as a refund: 20 − 7.5 = 12.5; uses and points are 0 and do
    // not change.
    QTest::newRow("refund") << Operation([](core::Database& db) {
        storedvalue::recharge(db, "8001", {-"7.5"_m, core::Money(), core::Money(), -"7.5"_m}, kOperatorName);
    }) << "recharge"
                            << "8001"
                            << "退款 卡号 8001：金额 -7.50 元，次数 0，积分 0，实收 -7.50 元"
                            << "余额=20"
                            << "余额=12.5";
    // 20 − 12.3 = 7.7 and 100 + 12 = 112 points. The object is left empty, so it is not checked.
    QTest::newRow("sale by amount") << Operation([](core::Database& db) {
        consumption::AmountSale sale;
        sale.card = "8001";
        sale.due = sale.charged = sale.cardDeduction = "12.3"_m;
        sale.points = 12;
        sale.operatorName = kOperatorName;
        QCOMPARE(consumption::recordAmountSale(db, sale), consumption::AmountSaleResult::Recorded);
    }) << "sale"
                                    << ""
                                    << "手工结算"
                                    << "余额=20\n次数=3\n积分=100"
                                    << "余额=7.7\n次数=3\n积分=112";
    // 3 − 2 = 1 use; balance and points do not change.
    QTest::newRow("sale by uses") << Operation([](core::Database& db) {
        QCOMPARE(consumption::recordUsesSale(db, {"8001", 2, 0, kOperatorName, {}, {}}),
                 consumption::UsesSaleResult::Recorded);
    }) << "sale"
                                  << ""
                                  << "次数结算"
                                  << "次数=3"
                                  << "次数=1";
    // At 0.01 per point, 100 points become 1.00, so the balance goes from 20 to 21 and the points
    // to 0.
    QTest::newRow("conversion") << Operation([](core::Database& db) {
        QCOMPARE(storedvalue::convertPoints(db, "8001", "0.01"_m, kOperatorName),
                 storedvalue::ConversionResult::Converted);
    }) << "conversion"
                                << "8001"
                                << "积分兑换 卡号 8001：100 分兑换 1.00 元"
                                << "余额=20\n次数=3\n积分=100"
                                << "余额=21\n次数=3\n积分=0";
    // Voiding S1 gives back the 5 deducted and takes back the 5 points earned, and sets 作废 from 0
    // to 1.
    QTest::newRow("void") << Operation([](core::Database& db) {
        const queries::VoidResult r =
            queries::voidRecord(db, queries::RecordKind::Sales, saleKey(db, "S1"), "输错金额", kOperatorName);
        QCOMPARE(r.outcome, queries::VoidOutcome::Voided);
    }) << "void"
                          << "S1"
                          << "撤销消费 S1 卡号 8001，原因：输错金额"
                          << "余额=20\n次数=3\n积分=100\n作废=0"
                          << "余额=25\n次数=3\n积分=95\n作废=1";
    QTest::newRow("member edit") << Operation([](core::Database& db) {
        std::optional<members::Member> m = members::findMember(db, "8001");
        m->mobile = "13811112222";
        // The new password must appear only as the hidden marker; the body checks that the text
        // itself never appears.
        QCOMPARE(members::updateMember(db, "8001", *m, members::PasswordChange::Set, "secret-9"),
                 core::SaveResult::Saved);
    }) << "member.edit"
                                 << "8001"
                                 << "修改会员资料 8001"
                                 << "手机=13900000000\n密码=（已隐藏）"
                                 << "手机=13811112222\n密码=（已隐藏）";
    // The state is expected only on the after side, so no before lines are checked.
    QTest::newRow("member state") << Operation([](core::Database& db) {
        members::setCardState(db, "8001", "挂失");
    }) << "member.state"
                                  << "8001"
                                  << "会员 8001 的状态改为挂失"
                                  << ""
                                  << "会员状态=挂失";
    // Deleting leaves no after lines to check.
    QTest::newRow("member delete") << Operation([](core::Database& db) { members::deleteMember(db, "8001"); })
                                   << "member.delete"
                                   << "8001"
                                   << "删除会员 8001 张三 及其全部记录"
                                   << "余额=20\n次数=3\n积分=100"
                                   << "";
    QTest::newRow("card replaced") << Operation([](core::Database& db) {
        // The logged object is the new card number, 8009.
        QCOMPARE(members::replaceCard(db, "8001", "8009"), core::SaveResult::Saved);
    }) << "member.replace"
                                   << "8009"
                                   << "会员换卡 8001 → 8009"
                                   << "会员卡号=8001"
                                   << "会员卡号=8009";
    QTest::newRow("goods price") << Operation([](core::Database& db) {
        const qlonglong key =
            Query(db, "select ID from Spb where 编码='G01'").open().value(0, 0).toLongLong();
        std::optional<goods::GoodsFields> g = goods::findGoods(db, key);
        g->salePrice = "3.8"_m;
        QCOMPARE(goods::updateGoods(db, key, *g), core::SaveResult::Saved);
    }) << "goods"
                                 << "G01"
                                 << "修改商品 G01 可乐"
                                 << "售价=3.5"
                                 << "售价=3.8";
    QTest::newRow("operator rights") << Operation([](core::Database& db) {
        const core::OperatorKey key =
            Query(db, "select ID from manager where 编号='001'").open().value(0, 0).toLongLong();
        std::optional<core::StoredOperator> op = core::findOperator(db, key);
        core::OperatorFields fields;
        fields.number = op->number;
        fields.userName = op->userName;
        fields.password = "new-pass-1";
        fields.kind = core::OperatorKind::Administrator;
        fields.rights = QVector<bool>(core::kPermissionCount, true);
        // Rights are indexed from 0, so index 4 is right 5: qx5 goes from 1 to 0.
        fields.rights[4] = false; // right 5
        QCOMPARE(core::updateOperator(db, key, fields, core::OperatorEdit::Everything),
                 core::OperatorSaveResult::Saved);
    }) << "operator"
                                     << "001"
                                     << "修改操作员 001 系统管理员 的资料或权限"
                                     << "密码=（已隐藏）\nqx5=1"
                                     << "密码=（已隐藏）\nqx5=0";
    QTest::newRow("shift close") << Operation([](core::Database& db) {
        // The shift opens at the fixed clock time, and only the close is expected in the log.
        const queries::OpenShift open = queries::openShift(db, kOperatorName, "2026-12-14 09:30:05");
        QCOMPARE(queries::closeShift(db, {open, "100"_m, "105"_m, kOperatorName}).outcome,
                 queries::ShiftCloseOutcome::Closed);
    }) << "shift" << kOperatorName
                                 << "交班结算 系统管理员"
                                 << ""
                                 << "备用金=100\n实点现金=105";
    QTest::newRow("event") << Operation([](core::Database& db) {
        const qlonglong key = Query(db, "select ID from EventTxb").open().value(0, 0).toLongLong();
        // The event's title appears on the before side only.
        reminders::deleteEvent(db, key);
    }) << "event"
                           << ""
                           << "删除提醒事件 盘点"
                           << "Title=盘点"
                           << "";
}

// Each operation: with the log refusing its row, it fails and nothing of it stays; then it
// succeeds with exactly one row, naming the operator, its object and what changed.
void TestAuditLog::eachChangeIsLoggedInItsTransaction() {
    QFETCH(Operation, operation);
    QFETCH(QString, kind);
    QFETCH(QString, object);
    QFETCH(QString, description);
    QFETCH(QString, before);
    QFETCH(QString, after);
    Fixture f;
    // The fixed time is what 记录时间 is compared with at the end.
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
    addShop(f.db());
    // The actor's number and name are what the row must carry as 操作员编号 and 操作员.
    f.db().setActor({"001", kOperatorName});
    const QString state = shopState(f.db());

    // Makes every insert into AuditJlb throw. The operation must then fail and leave the shop
    // exactly as it was, so the change and its log row stand or fall together.
    refuseWrites(f.db(), "refuse", "insert", "AuditJlb", "log refused");
    bool failed = false;
    try {
        operation(f.db());
    } catch (const std::exception&) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(shopState(f.db()), state);
    QCOMPARE(logRows(f.db()), 0);
    // The same operation then runs again on the unchanged data and succeeds with exactly one row.
    allowWrites(f.db(), "refuse", "AuditJlb");

    operation(f.db());
    QVERIFY(shopState(f.db()) != state);
    QCOMPARE(logRows(f.db()), 1);
    const LoggedRow row = lastRow(f.db());
    QCOMPARE(row.kind, kind);
    QCOMPARE(row.number, QString("001"));
    QCOMPARE(row.name, kOperatorName);
    if (!object.isEmpty())
        QCOMPARE(row.object, object);
    // contains, not equality, so the description may carry more text than the expected part.
    QVERIFY2(row.description.contains(description), qPrintable(row.description));
    const QStringList wasLines = row.before.split('\n');
    const QStringList isLines = row.after.split('\n');
    // Each expected line is looked for among the row's lines, so order and extra lines do not
    // matter. SkipEmptyParts makes an empty expectation check nothing.
    for (const QString& line : before.split('\n', Qt::SkipEmptyParts))
        QVERIFY2(wasLines.contains(line), qPrintable(line + " not in\n" + row.before));
    for (const QString& line : after.split('\n', Qt::SkipEmptyParts))
        QVERIFY2(isLines.contains(line), qPrintable(line + " not in\n" + row.after));
    // Only what changed, and never a secret.
    if (kind == "member.edit")
        QVERIFY2(!row.after.contains("姓名="), qPrintable(row.after));
    for (const QString& text : {row.before, row.after, row.description}) {
        // Checks that no password hash or plain password appears in any logged text.
        QVERIFY(!text.contains("$argon2"));
        QVERIFY(!text.contains("secret-9") && !text.contains("new-pass-1"));
    }
    // Exactly one row exists here, so the first row read is the operation's.
    QCOMPARE(Query(f.db(), "select 记录时间 from AuditJlb").open().text(0, "记录时间"),
             QString("2026-12-14 09:30:05"));
}

void TestAuditLog::anEditThatChangesNothingIsNotLogged() {
    Fixture f;
    addShop(f.db());
    const qlonglong key =
        Query(f.db(), "select ID from Spb where 编码='G01'").open().value(0, 0).toLongLong();
    const std::optional<goods::GoodsFields> g = goods::findGoods(f.db(), key);
    // Saving goods unchanged still reports Saved. If a row is written anyway, the failure message
    // shows its before and after.
    QCOMPARE(goods::updateGoods(f.db(), key, *g), core::SaveResult::Saved);
    QVERIFY2(logRows(f.db()) == 0, qPrintable(lastRow(f.db()).before + " / " + lastRow(f.db()).after));
}

// The log is not among the tables that can be emptied; emptying others is logged with the
// number of rows each lost.
void TestAuditLog::clearingKeepsTheLogAndSaysSo() {
    Fixture f;
    addShop(f.db());
    f.db().setActor({"001", kOperatorName});
    // Writes the first of the two rows counted below.
    members::setCardState(f.db(), "8001", "挂失");
    QVERIFY(!settings::clearableTables().contains("AuditJlb"));
    settings::clearTables(f.db(), {"Member", "Spb"});
    QCOMPARE(logRows(f.db()), 2);
    const LoggedRow row = lastRow(f.db());
    QCOMPARE(row.kind, QString("clear"));
    // Each cleared table is listed with the number of rows it lost: one member, one goods item.
    QCOMPARE(row.before, QString("Member=1 行\nSpb=1 行"));
}

// Replaced twice, 8001 → 8002 → 8003: the statement of 8003 lists both replacements in their order,
// among the card's operations.
void TestAuditLog::statementListsTheCardReplacements() {
    Fixture f;
    addShop(f.db());
    {
        // Each replacement runs under its own clock, so the two rows have distinct times and a
        // fixed order.
        FixedClock clock(QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
        QCOMPARE(members::replaceCard(f.db(), "8001", "8002"), core::SaveResult::Saved);
    }
    {
        FixedClock clock(QDateTime(QDate(2026, 12, 3), QTime(9, 0)));
        QCOMPARE(members::replaceCard(f.db(), "8002", "8003"), core::SaveResult::Saved);
    }
    const std::optional<queries::Statement> s = queries::memberStatement(f.db(), "8003");
    QVERIFY(s.has_value());
    QStringList kinds;
    for (const queries::StatementLine& l : s->lines)
        kinds << l.kind + ' ' + l.reference;
    // The sale S1, made under card 8001, still appears on the statement of 8003, before both
    // replacements.
    QCOMPARE(kinds, (QStringList{"消费 S1", "换卡 8001 → 8002", "换卡 8002 → 8003"}));
}

// A login, a wrong password and an unlock each leave a row in the name of the operator who tried.
void TestAuditLog::loginsFailuresAndUnlocks() {
    Fixture f;
    f.addOperator("007", "王五", "pw");
    const int before = logRows(f.db());
    {
        shell::TFrmLogin login(f.db());
        login.load();
        auto* users = child<QComboBox>(&login, "CbUser");
        users->setCurrentIndex(users->findText("王五"));
        child<QLineEdit>(&login, "EdtPassword")->setText("wrong");
        child<QPushButton>(&login, "BtnLogin")->click();
        // QTRY because the click's result, and so the log row, may come after further events are
        // processed.
        QTRY_COMPARE(logRows(f.db()), before + 1);
        QCOMPARE(lastRow(f.db()).kind, QString("login.failed"));
        // The failed row carries the number of the operator chosen in the list, even though the
        // password was wrong.
        QCOMPARE(lastRow(f.db()).number, QString("007"));
    }
    {
        std::unique_ptr<shell::TFrm_Main> main = f.loginAs("王五", "pw");
        QCOMPARE(logRows(f.db()), before + 2);
        QCOMPARE(lastRow(f.db()).kind, QString("login"));
        QCOMPARE(lastRow(f.db()).name, QString("王五"));
    }
    shell::TFrmLock lock(f.db(), f.operatorKey("007"), "王五");
    lock.show();
    child<QLineEdit>(&lock, "PassEdit")->setText("pw");
    child<QPushButton>(&lock, "BtnReturn")->click();
    // The lock window closes once the right password is entered.
    QTRY_VERIFY(!lock.isVisible());
    QCOMPARE(logRows(f.db()), before + 3);
    QCOMPARE(lastRow(f.db()).kind, QString("unlock"));
    QCOMPARE(lastRow(f.db()).number, QString("007"));
}

void TestAuditLog::viewerNeedsItsRight() {
    Fixture f;
    settings::install();
    f.addOperator("002", "店员", "1");
    // Every right except the audit trail (65) is granted.
    for (int id = 1; id <= core::kPermissionCount; ++id)
        f.setFlag("店员", id, id != core::kRightAuditTrail);
    {
        std::unique_ptr<shell::TFrm_Main> main = f.loginAs("店员", "1");
        f.messages().clear();
        main->findChild<QAction*>("mniAuditLog")->trigger();
        // Exactly one refusal, and it names right 65.
        QCOMPARE(f.messages().texts().size(), 1);
        QVERIFY2(f.messages().texts().first().contains("权限标识65"),
                 qPrintable(f.messages().texts().first()));
    }
    f.setFlag("店员", core::kRightAuditTrail, true);
    // The right is granted and a new login made before the viewer is tried again.
    std::unique_ptr<shell::TFrm_Main> main = f.loginAs("店员", "1");
    bool opened = false;
    f.modals().then([&opened](QDialog& dlg) {
        opened = dlg.objectName() == "TFrm_AuditLog";
        dlg.reject();
    });
    main->findChild<QAction*>("mniAuditLog")->trigger();
    QVERIFY(f.modals().finished());
    QVERIFY(opened);
    // Clears what settings::install registered, so it does not carry into later tests.
    shell::Subsystems::clear();
}

// Rows of three days by two operators: the list is newest first; the days, the operator and the
// kind each narrow it; the current row's fields show below.
void TestAuditLog::viewerListsFiltersAndShowsTheFields() {
    Fixture f;
    settings::install();
    addShop(f.db());
    {
        // The operator is added under a clock far in the past, so anything logged then stays
        // outside the default seven days.
        FixedClock longAgo(QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
        f.addOperator("002", "店员", "1");
    }
    // Writes a row for a given operator at a given time, with fixed before and after texts for the
    // field views.
    const auto logAt = [&f](const QDateTime& t, const QString& number, const QString& name,
                            const QString& kind, const QString& what) {
        FixedClock clock(t);
        core::writeAuditAs(f.db(), {number, name}, {kind, what, "8001", "余额=1", "余额=2"});
    };
    const QDate today(2026, 12, 14);
    // Ten days back is outside the default seven days. The other three rows fall inside it.
    logAt(QDateTime(today.addDays(-10), QTime(9, 0)), "001", kOperatorName, "recharge", "十天前");
    logAt(QDateTime(today.addDays(-1), QTime(9, 0)), "002", "店员", "sale", "昨天的消费");
    logAt(QDateTime(today, QTime(8, 0)), "001", kOperatorName, "recharge", "今天的充值");
    logAt(QDateTime(today, QTime(10, 0)), "002", "店员", "sale", "今天的消费");
    // Noon, after the last row, so the login row comes out newest.
    FixedClock clock(QDateTime(today, QTime(12, 0)));
    std::unique_ptr<shell::TFrm_Main> main = f.loginAs(kOperatorName, "888");

    QStringList shown;
    f.modals().then([&shown, today](QDialog& dlg) {
        auto* grid = child<QTableView>(&dlg, "DgAudit");
        const auto descriptions = [grid] {
            QStringList texts;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                texts << grid->model()->index(r, 5).data().toString();
            return texts;
        };
        // The last seven days, newest first (the login itself is the newest).
        shown = descriptions();
        QCOMPARE(shown, (QStringList{"登录", "今天的消费", "今天的充值", "昨天的消费"}));
        QCOMPARE(child<QLabel>(&dlg, "LbCount")->text(), QString("共 4 条"));
        QCOMPARE(grid->model()->index(1, 3).data().toString(), QString("消费"));
        // The current row's fields.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(child<QPlainTextEdit>(&dlg, "MmBefore")->toPlainText(), QString("余额=1"));
        QCOMPARE(child<QPlainTextEdit>(&dlg, "MmAfter")->toPlainText(), QString("余额=2"));

        auto* from = child<QDateEdit>(&dlg, "DtFrom");
        // From 1 December and operator 001 only: the login, today's recharge and the one ten days
        // back.
        from->setDate(QDate(2026, 12, 1));
        auto* who = child<QComboBox>(&dlg, "CbOperator");
        who->setCurrentIndex(who->findData("001"));
        child<QPushButton>(&dlg, "BtnQuery")->click();
        QCOMPARE(descriptions(), (QStringList{"登录", "今天的充值", "十天前"}));

        auto* kind = child<QComboBox>(&dlg, "CbKind");
        kind->setCurrentIndex(kind->findData("recharge"));
        // Enter on the last filter runs the query.
        QTest::keyClick(kind, Qt::Key_Return);
        QCOMPARE(descriptions(), (QStringList{"今天的充值", "十天前"}));

        // Index 0 means every operator. Sales up to yesterday leave only yesterday's sale.
        who->setCurrentIndex(0);
        kind->setCurrentIndex(kind->findData("sale"));
        child<QDateEdit>(&dlg, "DtTo")->setDate(today.addDays(-1));
        child<QPushButton>(&dlg, "BtnQuery")->click();
        QCOMPARE(descriptions(), (QStringList{"昨天的消费"}));
        dlg.reject();
    });
    main->findChild<QAction*>("mniAuditLog")->trigger();
    QVERIFY(f.modals().finished());
    QVERIFY(!shown.isEmpty());
    // Looking changes nothing: the log has the rows it had.
    QCOMPARE(logRows(f.db()), 6);
    shell::Subsystems::clear();
}

// Every listing of the viewer and its count read the log through an index: with a million rows
// no statement may read them all.
void TestAuditLog::viewerIsServedByIndexes() {
    Fixture f;
    QStringList sql;
    f.db().setStatementObserver([&sql](const QString& s) { sql << s; });
    const QDate day(2026, 12, 14);
    // The four filters cover a date range alone, then the operator, the kind and both together.
    // Each one is read as a page and as a total.
    for (const settings::AuditFilter& filter :
         {settings::AuditFilter{day.addDays(-6), day, {}, {}}, settings::AuditFilter{day, day, "001", {}},
          settings::AuditFilter{day, day, {}, "sale"}, settings::AuditFilter{day, day, "001", "sale"}}) {
        std::unique_ptr<core::ListSource> list = settings::auditList(f.db(), filter);
        list->next(200);
        list->total();
    }
    f.db().setStatementObserver({});
    // Guards against passing with nothing recorded, which would make the scan check prove nothing.
    QVERIFY(!sql.isEmpty());
    const QStringList scans = fullScans(f.db(), sql, {"AuditJlb"});
    QVERIFY2(scans.isEmpty(), qPrintable(scans.join("\n")));
}

QTEST_MAIN(TestAuditLog)
#include "tst_auditlog.moc"
