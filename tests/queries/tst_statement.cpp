// 会员对账单: a member's operations oldest first with the figures after each, checked against a
// table worked out by hand; the range, the check against the card, the export and the right.
#include "RecordFixture.h"
#include "app/InstallSubsystems.h"
#include "core/Permissions.h"
#include "gen/ShopGenerator.h"
#include "queries/StatementStore.h"
#include "queries/VoidStore.h"
#include "shell/TFrm_Main.h"
#include "ui/RecordModel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace test;

namespace {

// One member's year, every kind of operation, written as the counter writes them; a second
// member's operations that must not show.
void addYear(core::Database& db) {
    // The card's figures are what 8001's operations below add up to: balance 100 − 20.5 + 0.08 −
    // 38 − 10 = 31.58, count 10 − 2 = 8, points 5 + 3 − 8 = 0. The check against the card
    // therefore agrees unless a test changes one side.
    addMember(db, {{"会员卡号", "8001"}, {"姓名", "王芳"}, {"余额", 31.58}, {"次数", 8}, {"积分", 0}});
    // Member 8002 is only here so that its sale, stamped at the same time as one of 8001's, can be
    // seen not to leak into 8001's statement.
    addMember(db, {{"会员卡号", "8002"}, {"姓名", "李雷"}, {"余额", 5}});
    // The recharge opens the statement: amount and balance change both 100, count +10, points +5.
    // The grid shows it under number 1 rather than a transaction ID.
    addRow(db, "ChargeJlb",
           {{"会员卡号", "8001"},
            {"充值时间", "2026-01-05 09:00:00"},
            {"充值金额", 100},
            {"次数", 10},
            {"积分", 5},
            {"实收金额", 100},
            {"操作员", "系统管理员"}});
    // Paid 30.5 but only 20.5 taken from the card, so the amount column shows 30.50 while the
    // balance falls by 20.50 to 79.5, and the 3 points earned take points to 8.
    addRow(db, "DealJlb",
           {{"交易ID", "2026020110000012345"},
            {"会员卡号", "8001"},
            {"交易时间", "2026-02-01 10:00:00"},
            {"交易日期", "2026-02-01"},
            {"交易类型", "手工结算"},
            {"实收金额", 30.5},
            {"扣卡金额", 20.5},
            {"获得积分", 3},
            {"操作员", "店员"}});
    // A count settlement with no money: amount and balance change stay 0.00 while the count drops
    // by 2 to 8.
    addRow(db, "DealJlb",
           {{"交易ID", "2026030111000054321"},
            {"会员卡号", "8001"},
            {"交易时间", "2026-03-01 11:00:00"},
            {"交易日期", "2026-03-01"},
            {"交易类型", "次数结算"},
            {"扣卡次数", 2},
            {"操作员", "店员"}});
    // Exchanging 8 points for 0.08 adds 0.08 to the balance, making 79.58, and takes points back
    // to 0.
    addRow(db, "BonusDhb",
           {{"会员卡号", "8001"},
            {"兑换时间", "2026-04-01 12:00:00"},
            {"积分", 8},
            {"金额", 0.08},
            {"操作员", "系统管理员"}});
    // The goods sale that voidsShowBesideWhatTheyTookBack takes back; it brings the balance to
    // 79.58 − 38 = 41.58.
    addRow(db, "DealJlb",
           {{"交易ID", "2026050112000011111"},
            {"会员卡号", "8001"},
            {"交易时间", "2026-05-01 12:00:00"},
            {"交易日期", "2026-05-01"},
            {"交易类型", "商品结算"},
            {"实收金额", 48},
            {"扣卡金额", 38},
            {"获得积分", 0},
            {"操作员", "店员"}});
    // A negative recharge is listed as a refund and brings the balance to the card's 31.58.
    addRow(db, "ChargeJlb",
           {{"会员卡号", "8001"},
            {"充值时间", "2026-06-01 13:00:00"},
            {"充值金额", -10},
            {"实收金额", -10},
            {"操作员", "系统管理员"}});
    addRow(db, "DealJlb",
           {{"交易ID", "2026020110000099999"},
            {"会员卡号", "8002"},
            {"交易时间", "2026-02-01 10:00:00"},
            {"交易日期", "2026-02-01"},
            {"交易类型", "手工结算"},
            {"实收金额", 9},
            {"扣卡金额", 9}});
}

// Reads the statement grid through its model, one string per row with the cells' display texts
// joined by '|', so a whole row compares against the hand-worked table in one go.
QStringList gridRows(QDialog& dlg) {
    auto* model = static_cast<ui::RecordModel*>(child<QTableView>(&dlg, "DgStatement")->model());
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->displayText(r, c);
        rows << cells.join('|');
    }
    return rows;
}

// Logs into a shop filled by addYear and stands on the members page, ready to open the statement.
struct Shop {
    Fixture f;
    std::unique_ptr<shell::TFrm_Main> main;
    explicit Shop(const QString& user = "系统管理员", const QString& password = "888") {
        installSubsystems();
        addYear(f.db());
        // Any other user is created as operator 002 holding only the right listed here, which is
        // not the statement's, so refusedWithoutItsRight can log in without it.
        if (user != "系统管理员")
            f.addOperator("002", user, password, 1, {64});
        main = f.loginAs(user, password);
        main->switchToPage(shell::Page::Members, 2);
        // Clears what the login left among the messages so each test compares only its own.
        f.messages().clear();
    }
    // The window is released before the subsystems are cleared, so it goes while what was
    // installed for it is still there.
    ~Shop() {
        main.reset();
        shell::Subsystems::clear();
    }
    // The steps are queued before the click because the click opens the statement as a modal
    // dialog, which runs them and returns only once they close it.
    void openStatement(std::function<void(QDialog&)> steps) {
        f.modals().then(std::move(steps));
        child<QPushButton>(main.get(), "BtnStatement")->click();
    }
};

} // namespace

class TestStatement : public QObject {
    Q_OBJECT
private slots:
    void everyOperationWithItsRunningFigures();
    void aRangeStartsFromWhatCameBefore();
    void voidsShowBesideWhatTheyTookBack();
    void warnsWhenTheCardDoesNotAgree();
    void refusedWithoutItsRight();
    void agreesWithEveryCardOfAGeneratedShop();
};

void TestStatement::everyOperationWithItsRunningFigures() {
    Shop s;
    int exported = -1;
    // The exporter set here records the grid's name and how many rows it is handed; reading up to
    // 100 gets all six of 8001's operations and none of 8002's.
    shell::Subsystems::setListExporter(
        [&](const ui::RecordModel& shown, std::unique_ptr<core::ListSource> rows, QWidget*) {
            QCOMPARE(shown.objectName(), QString("会员对账单"));
            exported = rows->next(100).rowCount();
        });
    s.openStatement([&](QDialog& dlg) {
        // 共 6 笔 counts only 8001's operations; 8002's sale is not among them.
        QCOMPARE(child<QLabel>(&dlg, "LbMember")->text(), QString("会员卡号：8001    姓名：王芳    共 6 笔"));
        // 时间|类别|单号|金额|余额变动|次数变动|积分变动|余额|次数|积分|操作员, worked out by hand.
        QCOMPARE(gridRows(dlg),
                 (QStringList{
                     "2026-01-05 09:00:00|充值|1|￥100.00|￥100.00|10|5|100|10|5|系统管理员",
                     "2026-02-01 10:00:00|消费|2026020110000012345|￥30.50|￥-20.50|0|3|79.5|10|8|店员",
                     "2026-03-01 11:00:00|次数消费|2026030111000054321|￥0.00|￥0.00|-2|0|79.5|8|8|店员",
                     "2026-04-01 12:00:00|积分兑换|1|￥0.08|￥0.08|0|-8|79.58|8|0|系统管理员",
                     "2026-05-01 12:00:00|商品消费|2026050112000011111|￥48.00|￥-38.00|0|0|41.58|8|0|店员",
                     "2026-06-01 13:00:00|退款|2|￥-10.00|￥-10.00|0|0|31.58|8|0|系统管理员"}));
        // The amount total is 100 + 30.5 + 0 + 0.08 + 48 − 10 = 168.58. With the whole history
        // shown, the balance change total equals the final balance, 31.58.
        QCOMPARE(child<QLabel>(&dlg, "LbTotals")->text(),
                 QString("合计：金额 168.58，余额变动 31.58，次数变动 8，积分变动 0"));
        QCOMPARE(child<QLabel>(&dlg, "LbCheck")->text(),
                 QString("核对：全部记录结余 余额 31.58，次数 8，积分 0，与卡内一致。"));
        // The whole history is shown, so there is nothing before it and the opening figures stay
        // hidden.
        QVERIFY(!child<QLabel>(&dlg, "LbOpening")->isVisibleTo(&dlg));
        child<QPushButton>(&dlg, "BtnExport")->click();
        dlg.reject();
    });
    QVERIFY(s.f.modals().finished());
    QCOMPARE(exported, 6);
    // Neither the statement, the export nor the check against the card showed a message.
    QCOMPARE(s.f.messages().texts(), QStringList{});
}

void TestStatement::aRangeStartsFromWhatCameBefore() {
    Shop s;
    s.openStatement([&](QDialog& dlg) {
        // Unticking CbAll makes the dates apply; 03-01 to 04-30 takes the count settlement and the
        // points exchange.
        child<QCheckBox>(&dlg, "CbAll")->setChecked(false);
        child<QDateEdit>(&dlg, "DtFrom")->setDate(QDate(2026, 3, 1));
        child<QDateEdit>(&dlg, "DtTo")->setDate(QDate(2026, 4, 30));
        child<QPushButton>(&dlg, "BtnQuery")->click();
        // The opening figures are those left after the last operation before the range, the sale
        // of 02-01: balance 79.50, count 10, points 8.
        QCOMPARE(child<QLabel>(&dlg, "LbOpening")->text(), QString("期初：余额 79.50，次数 10，积分 8"));
        QVERIFY(child<QLabel>(&dlg, "LbOpening")->isVisibleTo(&dlg));
        QCOMPARE(gridRows(dlg).size(), 2);
        // Totals cover only the two rows in range: amount 0 + 0.08, count −2, points −8.
        QCOMPARE(child<QLabel>(&dlg, "LbTotals")->text(),
                 QString("合计：金额 0.08，余额变动 0.08，次数变动 -2，积分变动 -8"));
        // The check still covers every operation of the card.
        QVERIFY(child<QLabel>(&dlg, "LbCheck")->text().endsWith("与卡内一致。"));
        // A range that ends before it starts is refused.
        child<QDateEdit>(&dlg, "DtFrom")->setDate(QDate(2026, 5, 1));
        child<QPushButton>(&dlg, "BtnQuery")->click();
        QCOMPARE(s.f.messages().lastText(), QString("开始日期不能晚于结束日期！"));
        // The refused query leaves the previous two rows in the grid.
        QCOMPARE(gridRows(dlg).size(), 2);
        dlg.reject();
    });
    QVERIFY(s.f.modals().finished());
}

void TestStatement::voidsShowBesideWhatTheyTookBack() {
    Shop s;
    // The fixed clock stamps the void 2026-07-01 10:00, so it sorts as the last row.
    FixedClock clock(QDateTime(QDate(2026, 7, 1), QTime(10, 0)));
    const qlonglong goodsSale =
        core::Query(s.f.db(), "select ID from DealJlb where 交易ID='2026050112000011111'")
            .open()
            .value(0, 0)
            .toLongLong();
    // The void goes through the store directly, before the dialog opens.
    QCOMPARE(
        queries::voidRecord(s.f.db(), queries::RecordKind::Sales, goodsSale, "输错了", "系统管理员").outcome,
        queries::VoidOutcome::Voided);
    s.openStatement([&](QDialog& dlg) {
        const QStringList rows = gridRows(dlg);
        // Voiding adds a row rather than removing the sale: six operations plus the void.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(
            rows.at(4),
            QString("2026-05-01 "
                    "12:00:00|商品消费（已撤销）|2026050112000011111|￥48.00|￥-38.00|0|0|41.58|8|0|店员"));
        // The void gives back the 38 taken from the card: 31.58 + 38 = 69.58. Its amount is 0.00.
        QCOMPARE(
            rows.at(6),
            QString("2026-07-01 10:00:00|撤销|2026050112000011111|￥0.00|￥38.00|0|0|69.58|8|0|系统管理员"));
        auto* model = static_cast<ui::RecordModel*>(child<QTableView>(&dlg, "DgStatement")->model());
        // Only the voided sale is muted; the refund after it and the void itself are not.
        QVERIFY(model->isMuted(4) && !model->isMuted(5) && !model->isMuted(6));
        // The sale taken back is not in the amount; its change and the void's cancel out.
        QCOMPARE(child<QLabel>(&dlg, "LbTotals")->text(),
                 QString("合计：金额 120.58，余额变动 69.58，次数变动 8，积分变动 0"));
        // The check still agrees, so the void also put the 38 back on the card.
        QVERIFY(child<QLabel>(&dlg, "LbCheck")->text().endsWith("与卡内一致。"));
        dlg.reject();
    });
    QVERIFY(s.f.modals().finished());
}

void TestStatement::warnsWhenTheCardDoesNotAgree() {
    Shop s;
    // Raising the card's balance by 10 puts it out of step with the 31.58 the records add up to.
    core::Query(s.f.db(), "update Member set 余额=41.58 where 会员卡号='8001'").exec();
    const QString check = "核对：全部记录结余 余额 31.58，次数 8，积分 0，卡内为 余额 41.58，次数 8，积分 "
                          "0，两者不一致，请检查！";
    s.openStatement([&](QDialog& dlg) {
        QCOMPARE(child<QLabel>(&dlg, "LbCheck")->text(), check);
        dlg.reject();
    });
    QVERIFY(s.f.modals().finished());
    // The disagreement is also shown as a message with the same text.
    QCOMPARE(s.f.messages().texts(), QStringList{check});
    // The same figures from the store, for a range that shows nothing.
    const auto statement = queries::memberStatement(s.f.db(), "8001", QDate(2027, 1, 1), QDate(2027, 1, 31));
    // A 2027 range has no lines, yet its opening balance carries everything before it and the
    // comparison with the card still fails, so the check does not depend on the range.
    QVERIFY(statement && statement->lines.isEmpty() && !statement->agreesWithCard());
    QCOMPARE(statement->openingBalance, "31.58"_m);
}

void TestStatement::refusedWithoutItsRight() {
    Shop s("店员", "1");
    child<QPushButton>(s.main.get(), "BtnStatement")->click();
    QCOMPARE(s.f.messages().texts(), QStringList{core::permissionRefusalText(core::kRightStatement)});
    // The refusal comes before any dialog opens.
    QVERIFY(s.f.modals().unexpected() == 0);
}

void TestStatement::agreesWithEveryCardOfAGeneratedShop() {
    Fixture f;
    gen::generateShop(f.db(), {200, 2000, 30}, 11, QDate(2026, 12, 13));
    int lines = 0;
    core::Query(f.db(), "select 会员卡号 from Member").forEachRow([&](const QVector<QVariant>& row) {
        // Every member of a generated shop must have a statement whose running figures end at the
        // card's own.
        const auto statement = queries::memberStatement(f.db(), row.at(0).toString());
        QVERIFY(statement);
        // The card number that fails is printed with the failure.
        QVERIFY2(statement->agreesWithCard(), qPrintable(row.at(0).toString()));
        lines += statement->lines.size();
    });
    // More than a thousand lines in all, so the agreement was checked across many operations.
    QVERIFY(lines > 1000);
}

QTEST_MAIN(TestStatement)
#include "tst_statement.moc"
