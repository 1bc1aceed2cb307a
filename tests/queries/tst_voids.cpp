// Voids on the three record pages as an operator makes them: the dialog, what goes back to the
// card and to stock, the void's row and receipt, the refusals, right 62, and the totals without
// the voided records.
#include "RecordFixture.h"
#include "consumption/Install.h"
#include "core/Numbers.h"
#include "core/Permissions.h"
#include "queries/RecordPageSetup.h"
#include "queries/StatisticsStore.h"
#include "queries/TFrm_VoidRecord.h"
#include "queries/VoidStore.h"
#include "settings/TableClearing.h"
#include "shell/TFrm_Main.h"
#include "support/Receipts.h"
#include "ui/RecordModel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace test;
using queries::RecordKind;

Q_DECLARE_METATYPE(queries::RecordKind)

namespace {

// Members with their accounts, goods with their stock, and one record of each kind.
//   8001 张三: balance 20, uses 3, points 100    S1 手工结算: 扣卡 80, 积分 88, 现金 8
//   8002 张思: balance 0, uses 0, points 50      S2 商品结算: 扣卡 50.5, 积分 50; G01 ×2, G02 ×1
//   9001 李四: balance 5, uses 1, points 5       S3 次数结算: 次数 2
//                                                S4 无卡会员消费: 现金 30, no card
//   8001 recharge R1: 100 yuan, 2 uses, 10 points, received 90
//   9001 conversion B1: 200 points → 20 yuan
void addShop(core::Database& db) {
    addMember(
        db,
        {{"会员卡号", "8001"}, {"姓名", "张三"}, {"拼音", "zs"}, {"余额", 20}, {"次数", 3}, {"积分", 100}});
    addMember(db, {{"会员卡号", "8002"}, {"姓名", "张思"}, {"拼音", "zs"}, {"余额", 0}, {"积分", 50}});
    addMember(
        db, {{"会员卡号", "9001"}, {"姓名", "李四"}, {"拼音", "ls"}, {"余额", 5}, {"次数", 1}, {"积分", 5}});
    addRow(db, "Spb", {{"编码", "G01"}, {"名称", "可乐"}, {"库存", 10}});
    addRow(db, "Spb", {{"编码", "G02"}, {"名称", "薯片"}, {"库存", 0}});
    const struct {
        const char *id, *card, *kind;
        double due, paid, cash, fromCard;
        int points, uses;
    } sales[] = {{"S1", "8001", "手工结算", 100, 88, 8, 80, 88, 0},
                 {"S2", "8002", "商品结算", 50.5, 50.5, 0, 50.5, 50, 0},
                 {"S3", "9001", "次数结算", 0, 0, 0, 0, 0, 2},
                 {"S4", "无卡会员消费", "手工结算", 30, 30, 30, 0, 0, 0}};
    for (const auto& s : sales)
        addRow(db, "DealJlb",
               {{"交易ID", s.id},
                {"会员卡号", s.card},
                {"交易类型", s.kind},
                {"交易时间", "2026-12-01 10:00:00"},
                {"交易日期", "2026-12-01"},
                {"应收金额", s.due},
                {"实收金额", s.paid},
                {"实收现金", s.cash},
                {"扣卡金额", s.fromCard},
                {"获得积分", s.points},
                {"扣卡次数", s.uses},
                {"操作员", "系统管理员"}});
    addRow(db, "DealMxb",
           {{"交易ID", "S2"}, {"商品编码", "G01"}, {"商品名称", "可乐"}, {"数量", 2}, {"金额", 7}});
    addRow(db, "DealMxb",
           {{"交易ID", "S2"}, {"商品编码", "G02"}, {"商品名称", "薯片"}, {"数量", 1}, {"金额", 43.5}});
    addRow(db, "ChargeJlb",
           {{"会员卡号", "8001"},
            {"充值时间", "2026-12-01 09:00:00"},
            {"充值金额", 100},
            {"次数", 2},
            {"积分", 10},
            {"实收金额", 90},
            {"操作员", "系统管理员"}});
    addRow(db, "BonusDhb",
           {{"会员卡号", "9001"},
            {"兑换时间", "2026-12-01 12:00:00"},
            {"积分", 200},
            {"金额", 20},
            {"操作员", "系统管理员"}});
}

QStringList values(core::Database& db, const QString& sql) {
    QStringList out;
    core::Query(db, sql).forEachRow([&out](const QVector<QVariant>& row) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.typeId() == QMetaType::Double ? core::formatGeneral(core::Money::fromStored(v))
                                                      : v.toString());
        out << cells.join('|');
    });
    return out;
}

QString account(core::Database& db, const QString& card) {
    return values(db, QString("select 余额, 次数, 积分 from Member where 会员卡号='%1'").arg(card)).value(0);
}

struct Shop {
    Fixture f;
    // The day after the records: within the period the record pages open with.
    FixedClock clock{QDateTime(QDate(2026, 12, 2), QTime(9, 0))};
    RecordPagesInstalled installed;
    std::unique_ptr<shell::TFrm_Main> main;

    explicit Shop(const QString& user = "系统管理员", const QString& password = "888", QList<int> off = {}) {
        consumption::install();
        deliverReceipts(f);
        addShop(f.db());
        if (user != "系统管理员")
            f.addOperator("002", user, password, 1, off);
        main = f.loginAs(user, password);
    }
    template <class T> T* get(const QString& name) { return child<T>(main.get(), name); }
    // Finds the records of a card and makes its row current.
    void find(RecordKind kind, const QString& card, bool exact = true) {
        const PageNames& n = pageNames(kind);
        get<QAction>(n.menu)->trigger();
        get<QComboBox>(n.columnList)->setCurrentIndex(0);
        get<QRadioButton>(QString(n.matchGroup) + (exact ? "_Jq" : "_Mh"))->click();
        get<QLineEdit>(n.search)->clear();
        typeText(get<QLineEdit>(n.search), card);
        get<QPushButton>(n.query)->click();
        QTableView* grid = get<QTableView>(n.grid);
        grid->setCurrentIndex(grid->model()->index(0, 0));
    }
    // Presses the page's void button; the dialog, when it opens, gets reason and 确定 (or Esc).
    QString dialogText;
    void voidCurrent(RecordKind kind, const QString& reason = "收银员输错", bool confirm = true) {
        f.modals().then([this, reason, confirm](QDialog& d) {
            dialogText = child<QPlainTextEdit>(&d, "MemoVoidRecord")->toPlainText();
            typeText(child<QLineEdit>(&d, "EdtVoidReason"), reason);
            if (confirm)
                child<QPushButton>(&d, "BtnOK")->click();
            else
                d.reject();
        });
        get<QPushButton>(voidButton(kind))->click();
    }
    static QString voidButton(RecordKind kind) {
        return kind == RecordKind::Sales       ? "BtnVoidSale"
               : kind == RecordKind::Recharges ? "BtnVoidCharge"
                                               : "BtnVoidBonus";
    }
    QStringList totals(RecordKind kind) {
        QStringList texts;
        for (const queries::TotalField& t : queries::recordPageSetup(kind).totals)
            texts << get<QLineEdit>(t.name)->text();
        return texts;
    }
};

const QString kDone = "撤销成功。";

} // namespace

class TestVoids : public QObject {
    Q_OBJECT
private slots:
    void voidGivesBack_data();
    void voidGivesBack();
    void refusals_data();
    void refusals();
    void saleWithoutCard();
    void reasonRequiredAndEscLeaves();
    void rightRefusedOnEveryPage();
    void totalsLeaveVoidedOut();
    void statisticsLeaveVoidedOut();
    void clearingTakesTheVoidsAlong();
};

void TestVoids::voidGivesBack_data() {
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("account"); // 余额|次数|积分 after the void
    QTest::addColumn<QString>(
        "voidRow"); // 记录类型|交易ID|会员卡号|余额变动|次数变动|积分变动|退回现金|原因|操作员
    QTest::addColumn<QStringList>("stock");
    QTest::addColumn<QStringList>("inDialog");
    QTest::newRow("amount sale") << RecordKind::Sales << "8001"
                                 << "100|3|12"
                                 << "DealJlb|S1|8001|80|0|-88|8|收银员输错|系统管理员"
                                 << QStringList{"G01|10", "G02|0"}
                                 << QStringList{"交易ID：S1", "会员卡号：8001", "扣卡金额：80",
                                                "获得积分：88"};
    QTest::newRow("cart sale") << RecordKind::Sales << "8002"
                               << "50.5|0|0"
                               << "DealJlb|S2|8002|50.5|0|-50|0|收银员输错|系统管理员"
                               << QStringList{"G01|12", "G02|1"}
                               << QStringList{"交易ID：S2", "G01 可乐  数量 2  金额 7",
                                              "G02 薯片  数量 1  金额 43.5"};
    QTest::newRow("uses sale") << RecordKind::Sales << "9001"
                               << "5|3|5"
                               << "DealJlb|S3|9001|0|2|0|0|收银员输错|系统管理员"
                               << QStringList{"G01|10", "G02|0"} << QStringList{"扣卡次数：2"};
    QTest::newRow("recharge") << RecordKind::Recharges << "8001"
                              << "-80|1|90"
                              << "" << QStringList{"G01|10", "G02|0"} << QStringList{"充值金额：100"};
    QTest::newRow("conversion") << RecordKind::Conversions << "9001"
                                << "-15|1|205"
                                << "" << QStringList{"G01|10", "G02|0"} << QStringList{"兑换积分：200"};
}

// A recharge or conversion whose money is still on the card: the balance is first raised so that
// the void can take it back (8001 holds 20 of the 100 recharged; 9001 5 of the 20 converted).
void TestVoids::voidGivesBack() {
    QFETCH(RecordKind, kind);
    QFETCH(QString, card);
    QFETCH(QString, account);
    QFETCH(QString, voidRow);
    QFETCH(QStringList, stock);
    QFETCH(QStringList, inDialog);
    Shop s;
    const bool takesMoney = kind != RecordKind::Sales;
    if (takesMoney) // 100 more on the card: the void then leaves it at the hand-computed figure + 100
        core::Query(s.f.db(), "update Member set 余额=余额+100 where 会员卡号=:kh").bind(":kh", card).exec();
    s.find(kind, card);
    s.voidCurrent(kind);
    QCOMPARE(s.f.modals().finished(), true);
    for (const QString& line : inDialog)
        QVERIFY2(s.dialogText.contains(line), qPrintable(s.dialogText));
    QCOMPARE(s.f.messages().texts().value(0), kDone);
    QString expected = account;
    if (takesMoney) {
        QStringList parts = account.split('|');
        parts[0] = core::formatGeneral(core::Money::parse(parts[0]) + core::Money::fromInteger(100));
        expected = parts.join('|');
    }
    QCOMPARE(::account(s.f.db(), card), expected);
    QCOMPARE(values(s.f.db(), "select 编码, 库存 from Spb order by 编码"), stock);
    const QString table = kind == RecordKind::Sales       ? "DealJlb"
                          : kind == RecordKind::Recharges ? "ChargeJlb"
                                                          : "BonusDhb";
    // The record stays, marked; one void row linked to it by its key.
    QCOMPARE(
        values(s.f.db(), QString("select count(*) from %1 where 会员卡号='%2' and 作废=1").arg(table, card)),
        QStringList{"1"});
    QCOMPARE(values(s.f.db(), QString("select count(*) from VoidJlb v join %1 r on r.ID=v.记录ID where "
                                      "v.记录类型='%1' and r.会员卡号='%2'")
                                  .arg(table, card)),
             QStringList{"1"});
    const QStringList row =
        values(s.f.db(), "select 记录类型, 交易ID, 会员卡号, 余额变动, 次数变动, 积分变动, "
                         "退回现金, 原因, 操作员 from VoidJlb");
    if (kind == RecordKind::Recharges)
        QCOMPARE(row, QStringList{"ChargeJlb||8001|-100|-2|-10|90|收银员输错|系统管理员"});
    else if (kind == RecordKind::Conversions)
        QCOMPARE(row, QStringList{"BonusDhb||9001|-20|0|200|0|收银员输错|系统管理员"});
    else
        QCOMPARE(row, QStringList{voidRow});
    // The list shows the record struck out; its receipt was printed.
    QTableView* grid = s.get<QTableView>(pageNames(kind).grid);
    QCOMPARE(grid->model()->index(0, 0).data(Qt::FontRole).value<QFont>().strikeOut(), true);
    QCOMPARE(receiptPdfs().size(), 1);
}

void TestVoids::refusals_data() {
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("setup"); // run before the void
    QTest::addColumn<QString>("message");
    // 8001 has spent 90 of its 100 points: the 88 of S1 lack 78.
    QTest::newRow("points spent") << RecordKind::Sales << "8001"
                                  << "update Member set 积分=10 where 会员卡号='8001'"
                                  << "会员已使用了这笔交易获得的积分，卡内积分还差 78 分，不能撤销。";
    // 8001 holds 20 of the 100 recharged.
    QTest::newRow("recharge spent") << RecordKind::Recharges << "8001"
                                    << ""
                                    << "这笔金额已不在卡内：卡内余额还差 80 元，不能撤销。";
    // 8001 holds the 100 yuan but only 1 of the 2 uses.
    QTest::newRow("recharge uses spent") << RecordKind::Recharges << "8001"
                                         << "update Member set 余额=100, 次数=1 where 会员卡号='8001'"
                                         << "这些次数已不在卡内：卡内次数还差 1 次，不能撤销。";
    // 9001 holds 5 of the 20 converted.
    QTest::newRow("conversion spent") << RecordKind::Conversions << "9001"
                                      << ""
                                      << "这笔金额已不在卡内：卡内余额还差 15 元，不能撤销。";
    QTest::newRow("voided twice") << RecordKind::Sales << "9001"
                                  << "update DealJlb set 作废=1 where 交易ID='S3'"
                                  << "这条记录已经撤销过，不能再次撤销。";
}

void TestVoids::refusals() {
    QFETCH(RecordKind, kind);
    QFETCH(QString, card);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    Shop s;
    if (!setup.isEmpty())
        core::Query(s.f.db(), setup).exec();
    const QStringList accounts = values(s.f.db(), "select 余额, 次数, 积分 from Member order by ID");
    s.find(kind, card);
    if (message.contains("撤销过")) {
        s.get<QPushButton>(Shop::voidButton(kind))->click(); // refused before the dialog
    } else {
        s.voidCurrent(kind);
        QCOMPARE(s.f.modals().finished(), true);
    }
    QCOMPARE(s.f.messages().texts(), QStringList{message});
    // Nothing written.
    QCOMPARE(values(s.f.db(), "select 余额, 次数, 积分 from Member order by ID"), accounts);
    QCOMPARE(values(s.f.db(), "select count(*) from VoidJlb"), QStringList{"0"});
    QCOMPARE(values(s.f.db(), "select 编码, 库存 from Spb order by 编码"), (QStringList{"G01|10", "G02|0"}));
    QCOMPARE(receiptPdfs().size(), 0);
}

// No page lists a sale without a card (the pages search members); its void gives back the goods
// and the cash only, and the second is refused.
void TestVoids::saleWithoutCard() {
    Shop s;
    const qlonglong key = values(s.f.db(), "select ID from DealJlb where 交易ID='S4'").value(0).toLongLong();
    const QStringList accounts = values(s.f.db(), "select 余额, 次数, 积分 from Member order by ID");
    const queries::VoidResult first =
        queries::voidRecord(s.f.db(), RecordKind::Sales, key, "退货", "系统管理员");
    QCOMPARE(int(first.outcome), int(queries::VoidOutcome::Voided));
    QCOMPARE(values(s.f.db(), "select 余额, 次数, 积分 from Member order by ID"), accounts);
    QCOMPARE(values(s.f.db(), "select 交易ID, 会员卡号, 余额变动, 次数变动, 积分变动, 退回现金 from VoidJlb"),
             QStringList{"S4|无卡会员消费|0|0|0|30"});
    const queries::VoidResult second =
        queries::voidRecord(s.f.db(), RecordKind::Sales, key, "退货", "系统管理员");
    QCOMPARE(int(second.outcome), int(queries::VoidOutcome::AlreadyVoided));
    QCOMPARE(values(s.f.db(), "select count(*) from VoidJlb"), QStringList{"1"});
}

void TestVoids::reasonRequiredAndEscLeaves() {
    Shop s;
    s.find(RecordKind::Sales, "8001");
    // 确定 without a reason is refused in the dialog, which stays open; then Esc leaves.
    s.f.modals().then([](QDialog& d) {
        child<QPushButton>(&d, "BtnOK")->click();
        QCOMPARE(d.result(), int(QDialog::Rejected)); // not accepted
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    s.get<QPushButton>("BtnVoidSale")->click();
    QCOMPARE(s.f.messages().texts(), QStringList{"请输入撤销原因。"});
    QCOMPARE(values(s.f.db(), "select count(*) from VoidJlb"), QStringList{"0"});
    QCOMPARE(::account(s.f.db(), "8001"), QString("20|3|100"));
    // The reason takes up to 100 characters.
    s.voidCurrent(RecordKind::Sales, QString(120, QChar(u'错')));
    QCOMPARE(values(s.f.db(), "select length(原因) from VoidJlb"), QStringList{"100"});
}

void TestVoids::rightRefusedOnEveryPage() {
    Shop s("店员", "1", {core::kRightVoid});
    for (RecordKind kind : kKinds) {
        s.find(kind, kind == RecordKind::Conversions ? "9001" : "8001");
        s.get<QPushButton>(Shop::voidButton(kind))->click();
    }
    const QString refusal = core::permissionRefusalText(core::kRightVoid);
    QCOMPARE(s.f.messages().texts(), (QStringList{refusal, refusal, refusal}));
    QCOMPARE(s.f.modals().unexpected(), 0);
    QCOMPARE(values(s.f.db(), "select count(*) from VoidJlb"), QStringList{"0"});
    QCOMPARE(values(s.f.db(), "select count(*) from DealJlb where 作废<>0"), QStringList{"0"});
}

// The sums under a list: before and after S1 is voided (S2 stays), by hand:
// 累积消费金额 88+50.5 → 50.5, 累积应收 100+50.5 → 50.5, 扣卡 80+50.5 → 50.5, 现金 8 → 0,
// 优惠 0, 次数 0, 积分 88+50 → 50.
void TestVoids::totalsLeaveVoidedOut() {
    Shop s;
    s.find(RecordKind::Sales, "800", false);
    QCOMPARE(s.totals(RecordKind::Sales),
             (QStringList{"￥138.50", "￥150.50", "￥130.50", "￥8.00", "￥0.00", "0", "138"}));
    // Newest first, S2 above S1: the operator picks S1.
    auto* grid = s.get<QTableView>("DBg_XfJLcx");
    auto* model = static_cast<ui::RecordModel*>(grid->model());
    grid->setCurrentIndex(model->index(model->findRow("交易ID", "S1"), 0));
    s.voidCurrent(RecordKind::Sales);
    QCOMPARE(s.totals(RecordKind::Sales),
             (QStringList{"￥50.50", "￥50.50", "￥50.50", "￥0.00", "￥0.00", "0", "50"}));
    // The list still shows both.
    QCOMPARE(s.get<QTableView>("DBg_XfJLcx")->model()->rowCount(), 2);
    // The same totals after a new query.
    s.get<QPushButton>("Btn_XfJLcx")->click();
    QCOMPARE(s.totals(RecordKind::Sales),
             (QStringList{"￥50.50", "￥50.50", "￥50.50", "￥0.00", "￥0.00", "0", "50"}));
}

// The statistics read sums only of sales that were not voided: S1 and S4 voided leave S2 and S3,
// by hand 应收 50.5, 现金 0, 扣卡 50.5, 次数 2; S2 alone under no guide's name but "".
void TestVoids::statisticsLeaveVoidedOut() {
    Shop s;
    core::Query(s.f.db(), "update DealJlb set 作废=1 where 交易ID in ('S1', 'S4')").exec();
    const queries::DateRange day{"2026-12-01", "2026-12-01"};
    const queries::SalesSummaryTotals t = queries::salesSummaryTotals(s.f.db(), day, QString());
    QCOMPARE(t.due, core::Money::parse("50.5"));
    QCOMPARE(t.cash, core::Money());
    QCOMPARE(t.cardDeduction, core::Money::parse("50.5"));
    QCOMPARE(t.usesDeducted.value_or(core::Money()), core::Money::fromInteger(2));
    const queries::GuideTotals g = queries::guideTotals(s.f.db(), day, QString());
    QCOMPARE(g.charged, core::Money::parse("50.5"));
    QCOMPARE(queries::recordTotals(s.f.db(), {RecordKind::Sales, 0, queries::Match::Prefix, "", {}, {}})
                 .money(0, "Xfje"),
             core::Money::parse("50.5"));
}

// Clearing the sales takes their voids along; the voids of recharges stay with the recharges.
void TestVoids::clearingTakesTheVoidsAlong() {
    Shop s;
    for (const char* table : {"DealJlb", "ChargeJlb"}) {
        const qlonglong key =
            values(s.f.db(), QString("select min(ID) from %1 where 会员卡号='8001'").arg(table))
                .value(0)
                .toLongLong();
        const queries::VoidResult r = queries::voidRecord(
            s.f.db(), QString(table) == "DealJlb" ? RecordKind::Sales : RecordKind::Recharges, key, "试",
            "系统管理员");
        QCOMPARE(int(r.outcome), int(queries::VoidOutcome::Voided));
    }
    settings::clearTables(s.f.db(), {"DealJlb", "DealMxb"});
    QCOMPARE(values(s.f.db(), "select 记录类型 from VoidJlb"), QStringList{"ChargeJlb"});
}

QTEST_MAIN(TestVoids)
#include "tst_voids.moc"
