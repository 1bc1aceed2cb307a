// 交班结算 as an operator closes a shift: the figures of a worked example against a table computed
// by hand (voids of this and an earlier shift, change given, recharges, refunds, conversions, other
// operators' records and records after the end left out), the row stored and the receipt, the
// keyboard, right 63 (and right 1 for another operator's shift) on every path, a shift closed
// twice, and the list of closed shifts read through indexes.
#include "consumption/Install.h"
#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/Permissions.h"
#include "queries/Install.h"
#include "queries/ShiftStore.h"
#include "queries/VoidStore.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"
#include "support/Receipts.h"
#include "ui/RecordModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

using namespace test;

namespace {

const QString kCashier = "收银员";
const QString kAdmin = "系统管理员";
const QString kDay = "2026-12-14";

QDateTime at(const QString& time) {
    return QDateTime::fromString(kDay + " " + time, "yyyy-MM-dd HH:mm:ss");
}

void addRow(core::Database& db, const QString& table, const QVariantMap& columns) {
    core::ColumnValues row;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.append({it.key(), it.value()});
    core::insertRow(db, table, row);
}

struct Sale {
    const char* id;
    const char* time;
    const char* op;
    const char* kind;
    const char* card;
    double charged, cashTendered, fromCard;
    int uses;
};

void addSale(core::Database& db, const Sale& s) {
    addRow(db, "DealJlb",
           {{"交易ID", s.id},
            {"交易时间", kDay + " " + s.time},
            {"交易日期", kDay},
            {"操作员", QString::fromUtf8(s.op)},
            {"交易类型", QString::fromUtf8(s.kind)},
            {"会员卡号", QString::fromUtf8(s.card)},
            {"应收金额", s.charged},
            {"实收金额", s.charged},
            {"实收现金", s.cashTendered},
            {"扣卡金额", s.fromCard},
            {"扣卡次数", s.uses}});
}

void voidSale(core::Database& db, const QString& id, const QString& time, const QString& op) {
    FixedClock clock(at(time));
    const qlonglong key = core::Query(db, "select ID from DealJlb where 交易ID=:id")
                              .bind(":id", id)
                              .open()
                              .value(0, 0)
                              .toLongLong();
    QCOMPARE(int(queries::voidRecord(db, queries::RecordKind::Sales, key, "输错", op).outcome),
             int(queries::VoidOutcome::Voided));
}

// The cashier's shift from 08:00 (where the last one ended) to 10:00, and what lies around it.
//   07:30 E1 手工结算 no card, 40 in cash                  the earlier shift's
//   08:10 S1 手工结算 8001: charged 88, card 50, cash 50   change 12: the drawer keeps 38
//   08:15 S5 手工结算 by 系统管理员: 500 in cash            another drawer
//   08:20 S2 商品结算 no card: charged 75, cash 100        change 25: the drawer keeps 75
//   08:30 S3 次数结算 8001: 2 uses                         no cash
//   08:40 S4 手工结算 no card: 30 in cash                  voided at 09:00: 30 handed back
//   08:50 R1 recharge 8001: 200, received 180            180 in
//   09:10 void of E1 (the earlier shift's sale)          40 handed back
//   09:20 R2 refund 8001: -50, received -50              50 out
//   09:30 B1 conversion 8001: 300 points to 3 yuan       no cash
//   09:40 void of S5 by 系统管理员                          another drawer
//   10:00 S6 手工结算, 9 in cash                           stamped in the second the shift ends: the next
//   one's
// With a float of 200: expected 200 + (88 + 75 + 30 - 50) + 180 - 50 - (30 + 40) = 403.
void addWorkedShift(core::Database& db) {
    addMember(db, {{"会员卡号", "8001"}, {"姓名", "张三"}, {"余额", 500}, {"次数", 10}, {"积分", 1000}});
    addRow(db, "ShiftJlb",
           {{"操作员", kCashier}, {"开始时间", ""}, {"结束时间", kDay + " 08:00:00"}, {"结算人", kCashier}});
    const Sale sales[] = {{"E1", "07:30:00", "收银员", "手工结算", "无卡会员消费", 40, 40, 0, 0},
                          {"S1", "08:10:00", "收银员", "手工结算", "8001", 88, 50, 50, 0},
                          {"S5", "08:15:00", "系统管理员", "手工结算", "无卡会员消费", 500, 500, 0, 0},
                          {"S2", "08:20:00", "收银员", "商品结算", "无卡会员消费", 75, 100, 0, 0},
                          {"S3", "08:30:00", "收银员", "次数结算", "8001", 0, 0, 0, 2},
                          {"S4", "08:40:00", "收银员", "手工结算", "无卡会员消费", 30, 30, 0, 0},
                          {"S6", "10:00:00", "收银员", "手工结算", "无卡会员消费", 9, 9, 0, 0}};
    for (const Sale& s : sales)
        addSale(db, s);
    addRow(db, "ChargeJlb",
           {{"会员卡号", "8001"},
            {"充值时间", kDay + " 08:50:00"},
            {"充值金额", 200},
            {"实收金额", 180},
            {"操作员", kCashier}});
    addRow(db, "ChargeJlb",
           {{"会员卡号", "8001"},
            {"充值时间", kDay + " 09:20:00"},
            {"充值金额", -50},
            {"实收金额", -50},
            {"操作员", kCashier}});
    addRow(db, "BonusDhb",
           {{"会员卡号", "8001"},
            {"兑换时间", kDay + " 09:30:00"},
            {"积分", 300},
            {"金额", 3},
            {"操作员", kCashier}});
    voidSale(db, "S4", "09:00:00", kCashier);
    voidSale(db, "E1", "09:10:00", kCashier);
    voidSale(db, "S5", "09:40:00", kAdmin);
}

// The row stored for the shift as column=value, amounts in their shortest form.
QStringList storedShift(core::Database& db, const QString& op, const QString& start) {
    const core::RecordSet rs = core::Query(db, "select * from ShiftJlb where 操作员=:op and 开始时间=:ks")
                                   .bind(":op", op)
                                   .bind(":ks", start)
                                   .open();
    QStringList out;
    if (rs.isEmpty())
        return out;
    for (const QString& column : rs.columns()) {
        if (column.compare("ID", Qt::CaseInsensitive) == 0)
            continue;
        const QVariant v = rs.value(0, column);
        const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                            v.typeId() == QMetaType::Int ||
                            v.metaType() == QMetaType::fromType<core::Money>() ||
                            (v.typeId() == QMetaType::QString && column != "操作员" && column != "结算人" &&
                             !column.endsWith("时间"));
        out << column + "=" + (number ? core::Money::fromStored(v).toGeneral() : v.toString());
    }
    return out;
}

int shiftCount(core::Database& db) {
    return core::Query(db, "select count(*) from ShiftJlb").open().value(0, 0).toInt();
}

// The consumption page and the shift close plugged into a main window, logged in.
struct Installed {
    Installed() {
        consumption::install();
        queries::install();
    }
    ~Installed() { shell::Subsystems::clear(); }
};

struct Till {
    Fixture f;
    Installed installed;
    std::unique_ptr<shell::TFrm_Main> main;

    // Logs in as the cashier (every right but those in off) or, with cashier false, as the
    // administrator; the worked shift is in the database first.
    explicit Till(bool cashier = true, QList<int> off = {1}) {
        deliverReceipts(f);
        f.addOperator("002", kCashier, "1", 1, off);
        addWorkedShift(f.db());
        main = cashier ? f.loginAs(kCashier, "1") : f.loginAs(kAdmin, "888");
    }
    template <class T> T* get(const QString& name) { return child<T>(main.get(), name); }
    QStackedWidget* pages() { return get<QStackedWidget>("PgMain"); }
    // Presses 交班结算 on the consumption page; step drives the dialog when it opens.
    void openClose(std::function<void(QDialog&)> step) {
        f.modals().then(std::move(step));
        get<QAction>("mniHyXF")->trigger();
        get<QPushButton>("BtnShiftClose")->click();
    }
};

QString field(QDialog& d, const char* name) {
    return child<QLineEdit>(&d, name)->text();
}

void showActive(QDialog& d) {
    d.show();
    QApplication::setActiveWindow(&d);
}

} // namespace

class TestShifts : public QObject {
    Q_OBJECT
private slots:
    void closesTheWorkedShift();
    void figuresOfEachOperator_data();
    void figuresOfEachOperator();
    void voidHandsBackTheCashKept();
    void rightRefusedOnEveryPath();
    void anotherOperatorsShiftNeedsRightOne();
    void changedMeanwhileIsShownAgain();
    void closedOnceOnly();
    void cashTypedIsChecked();
    void listNewestFirstAndExported();
    void readThroughIndexes();
};

// The cashier at 10:00 types the float, Enter, the counted cash, Enter, Enter: the shift is
// stored with every figure of the hand-worked table, its receipt printed, and the next shift
// starts at 10:00 with only S6 in it.
void TestShifts::closesTheWorkedShift() {
    Till t;
    FixedClock clock(at("10:00:00"));
    QStringList shown;
    // The fields' names, read while the dialog is open: it is gone once it has closed.
    QString focusAtStart, afterFloat, afterCounted;
    t.f.messages().answer(ui::Answer::Yes);
    t.openClose([&](QDialog& d) {
        showActive(d);
        QCOMPARE(child<QLabel>(&d, "LbPeriod")->text(),
                 QString("本班：2026-12-14 08:00:00 至 2026-12-14 10:00:00"));
        QVERIFY(!child<QComboBox>(&d, "CbOperator")->isEnabled());
        focusAtStart = QApplication::focusWidget()->objectName();
        typeText(QApplication::focusWidget(), "200");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        afterFloat = QApplication::focusWidget()->objectName();
        typeText(QApplication::focusWidget(), "400.5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget* confirm = QApplication::focusWidget();
        afterCounted = confirm->objectName();
        for (const char* name :
             {"EdtAmountSales", "EdtCartSales", "EdtUsesSales", "EdtCharged", "EdtCardDeduction",
              "EdtCashKept", "EdtUsesDeducted", "EdtRecharges", "EdtRechargeCash", "EdtRefunds",
              "EdtRefundCash", "EdtConversions", "EdtConvertedPoints", "EdtConvertedMoney", "EdtVoids",
              "EdtVoidCash", "EdtExpected", "EdtDifference"})
            shown << field(d, name);
        QTest::keyClick(confirm, Qt::Key_Return);
    });
    QVERIFY(t.f.modals().finished());
    QCOMPARE(focusAtStart, QString("EdtFloat"));
    QCOMPARE(afterFloat, QString("EdtCounted"));
    QCOMPARE(afterCounted, QString("BtnShiftConfirm"));
    QCOMPARE(shown, (QStringList{"2", "1", "1", "193.00", "50.00", "143.00", "2", "1", "180.00", "1", "50.00",
                                 "1", "300", "3.00", "2", "70.00", "403.00", "-2.50"}));

    QCOMPARE(
        t.f.messages().texts().mid(0, 2),
        (QStringList{
            "确定要交班吗？\r\r交班操作员：收银员\r应有现金：403.00元\r实点现金：400.50元\r差额：-2.50元",
            "交班成功！下一班从 2026-12-14 10:00:00 开始。"}));
    QCOMPARE(storedShift(t.f.db(), kCashier, kDay + " 08:00:00"), (QStringList{"操作员=收银员",
                                                                               "开始时间=2026-12-14 08:00:00",
                                                                               "结束时间=2026-12-14 10:00:00",
                                                                               "结算人=收银员",
                                                                               "手工笔数=2",
                                                                               "商品笔数=1",
                                                                               "次数笔数=1",
                                                                               "消费金额=193",
                                                                               "扣卡金额=50",
                                                                               "现金收入=143",
                                                                               "扣卡次数=2",
                                                                               "充值笔数=1",
                                                                               "充值现金=180",
                                                                               "退款笔数=1",
                                                                               "退款现金=50",
                                                                               "兑换笔数=1",
                                                                               "兑换积分=300",
                                                                               "兑换金额=3",
                                                                               "撤销笔数=2",
                                                                               "退还现金=70",
                                                                               "备用金=200",
                                                                               "应有现金=403",
                                                                               "实点现金=400.5",
                                                                               "差额=-2.5"}));
    const QString receipt = onlyReceiptText();
    // As a reader extracts it: full-width punctuation folded, blanks removed.
    for (const QString line : {"交班结算单", "交班操作员:收银员", "现金收入143.00", "撤销2笔,退还现金70.00",
                               "应有现金403.00", "实点现金400.50", "-2.50"})
        QVERIFY2(receipt.contains(line), qPrintable(line + " not in " + receipt));

    // The next shift starts where this one ended.
    const queries::OpenShift next = queries::openShift(t.f.db(), kCashier, kDay + " 11:00:00");
    QCOMPARE(next.start, kDay + " 10:00:00");
    QCOMPARE(next.figures.sales(), qlonglong(1));
    QCOMPARE(next.figures.cashKept(), "9"_m);
}

// The same records seen from each operator and from each start: one movement, one shift.
void TestShifts::figuresOfEachOperator_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // sales|charged|card|kept|recharges|rechargeCash|refunds|refundCash|voids|voidCash|expected(float 0)
    QTest::addColumn<QString>("figures");
    QTest::newRow("cashier's shift") << kCashier << kDay + " 08:00:00" << kDay + " 10:00:00"
                                     << "4|193|50|143|1|180|1|50|2|70|203";
    QTest::newRow("cashier's earlier shift") << kCashier << "" << kDay + " 08:00:00"
                                             << "1|40|0|40|0|0|0|0|0|0|40";
    QTest::newRow("cashier to 09:05") << kCashier << kDay + " 08:00:00" << kDay + " 09:05:00"
                                      << "4|193|50|143|1|180|0|0|1|30|293";
    QTest::newRow("administrator's day") << kAdmin << "" << kDay + " 23:00:00"
                                         << "1|500|0|500|0|0|0|0|1|500|0";
}

void TestShifts::figuresOfEachOperator() {
    QFETCH(QString, op);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, figures);
    Fixture f;
    addWorkedShift(f.db());
    const queries::ShiftFigures s = queries::shiftFigures(f.db(), op, start, end);
    const QStringList got{QString::number(s.sales()),
                          s.charged.toGeneral(),
                          s.cardDeduction.toGeneral(),
                          s.cashKept().toGeneral(),
                          QString::number(s.recharges),
                          s.rechargeCash.toGeneral(),
                          QString::number(s.refunds),
                          s.refundCash.toGeneral(),
                          QString::number(s.voids),
                          s.voidCash.toGeneral(),
                          s.expectedCash(core::Money()).toGeneral()};
    QCOMPARE(got.join('|'), figures);
}

// A sale paid 100 for 75 gave 25 change: its void hands back the 75 the drawer kept, and that is
// what leaves the drawer of the shift in which it is voided.
void TestShifts::voidHandsBackTheCashKept() {
    Fixture f;
    addWorkedShift(f.db());
    voidSale(f.db(), "S2", "09:50:00", kCashier);
    QCOMPARE(core::Money::fromStored(
                 core::Query(f.db(), "select 退回现金 from VoidJlb where 交易ID='S2'").open().value(0, 0)),
             "75"_m);
    const queries::ShiftFigures s =
        queries::shiftFigures(f.db(), kCashier, kDay + " 08:00:00", kDay + " 10:00:00");
    QCOMPARE(s.voids, qlonglong(3));
    QCOMPARE(s.voidCash, "145"_m);
    QCOMPARE(s.expectedCash("200"_m), "328"_m);
}

void TestShifts::rightRefusedOnEveryPath() {
    Till t(true, {1, core::kRightShiftClose});
    const QString refusal = core::permissionRefusalText(core::kRightShiftClose);
    const auto refused = [&](const std::function<void()>& path, const char* what) {
        t.pages()->setCurrentIndex(0);
        t.f.messages().clear();
        path();
        QVERIFY2(t.f.messages().texts() == QStringList{refusal}, what);
        QVERIFY2(t.f.modals().unexpected() == 0, what);
    };
    refused(
        [&] {
            t.get<QAction>("mniHyXF")->trigger();
            t.get<QPushButton>("BtnShiftClose")->click();
        },
        "consumption page");
    refused([&] { t.get<QAction>("mniShiftClose")->trigger(); }, "settings menu");
    refused([&] { t.get<QAction>("mniJbJLcx")->trigger(); }, "list menu");
    QCOMPARE(t.pages()->currentIndex(), 0);
    QCOMPARE(shiftCount(t.f.db()), 1);

    // Taken away while the dialog is open: 确认交班 asks again and stores nothing.
    t.f.setFlag(kCashier, core::kRightShiftClose, true);
    t.f.messages().clear();
    t.openClose([&](QDialog& d) {
        t.f.setFlag(kCashier, core::kRightShiftClose, false);
        child<QLineEdit>(&d, "EdtCounted")->setText("1");
        child<QPushButton>(&d, "BtnShiftConfirm")->click();
        d.reject();
    });
    QCOMPARE(t.f.messages().texts(), QStringList{refusal});
    QCOMPARE(shiftCount(t.f.db()), 1);
}

// Right 1 with right 63 lets the administrator choose the cashier and close the cashier's shift.
void TestShifts::anotherOperatorsShiftNeedsRightOne() {
    Till t(false);
    FixedClock clock(at("10:00:00"));
    t.f.messages().answer(ui::Answer::Yes);
    QString expected;
    t.openClose([&](QDialog& d) {
        auto* who = child<QComboBox>(&d, "CbOperator");
        QVERIFY(who->isEnabled());
        QCOMPARE(who->currentText(), kAdmin);
        QCOMPARE(field(d, "EdtCashKept"), QString("500.00"));
        who->setCurrentIndex(who->findText(kCashier));
        expected = field(d, "EdtExpected");
        child<QLineEdit>(&d, "EdtCounted")->setText("203");
        child<QPushButton>(&d, "BtnShiftConfirm")->click();
    });
    QCOMPARE(expected, QString("203.00"));
    const QStringList row = storedShift(t.f.db(), kCashier, kDay + " 08:00:00");
    QVERIFY(row.contains("结算人=系统管理员"));
    QVERIFY(row.contains("差额=0"));
}

// A record of the shift written at another till after the dialog read the figures: 确认交班 stores
// nothing, shows the figures again, and the second 确认交班 stores them.
void TestShifts::changedMeanwhileIsShownAgain() {
    Till t;
    FixedClock clock(at("10:00:00"));
    t.f.messages().answer(ui::Answer::Yes);
    t.f.messages().answer(ui::Answer::Yes);
    QStringList cashKept;
    t.openClose([&](QDialog& d) {
        child<QLineEdit>(&d, "EdtCounted")->setText("500");
        addSale(t.f.db(), {"S7", "09:59:59", "收银员", "手工结算", "无卡会员消费", 20, 20, 0, 0});
        child<QPushButton>(&d, "BtnShiftConfirm")->click();
        QCOMPARE(shiftCount(t.f.db()), 1);
        cashKept << field(d, "EdtCashKept") << child<QLineEdit>(&d, "EdtCounted")->text();
        child<QPushButton>(&d, "BtnShiftConfirm")->click();
    });
    QCOMPARE(t.f.messages().texts().at(1), queries::shiftRefusalText(queries::ShiftCloseOutcome::Changed));
    QCOMPARE(cashKept, (QStringList{"163.00", "500"}));
    QVERIFY(storedShift(t.f.db(), kCashier, kDay + " 08:00:00").contains("现金收入=163"));
    QCOMPARE(shiftCount(t.f.db()), 2);
}

// Two tills showed the same shift: the first close stores it, the second is refused; and should
// two closes pass the check at once, the unique index keeps the second out.
void TestShifts::closedOnceOnly() {
    Fixture f;
    addWorkedShift(f.db());
    queries::ShiftClose close;
    close.shift = queries::openShift(f.db(), kCashier, kDay + " 10:00:00");
    close.closedBy = kCashier;
    queries::ShiftClose other = close;
    other.shift.end = kDay + " 10:00:05";
    QCOMPARE(int(queries::closeShift(f.db(), close).outcome), int(queries::ShiftCloseOutcome::Closed));
    QCOMPARE(int(queries::closeShift(f.db(), other).outcome), int(queries::ShiftCloseOutcome::AlreadyClosed));
    QCOMPARE(int(queries::closeShift(f.db(), close).outcome), int(queries::ShiftCloseOutcome::AlreadyClosed));
    QCOMPARE(shiftCount(f.db()), 2);
    {
        core::Transaction tx(f.db());
        QVERIFY(!core::insertRowUnlessTaken(
            f.db(), "ShiftJlb",
            {{"操作员", kCashier}, {"开始时间", kDay + " 08:00:00"}, {"结束时间", kDay + " 10:00:05"}}));
    }
    QCOMPARE(shiftCount(f.db()), 2);
    // A clock set back before the last close cannot end a shift before it started.
    close.shift = queries::openShift(f.db(), kCashier, kDay + " 09:00:00");
    QCOMPARE(int(queries::closeShift(f.db(), close).outcome),
             int(queries::ShiftCloseOutcome::EndNotAfterStart));
}

void TestShifts::cashTypedIsChecked() {
    Till t;
    FixedClock clock(at("10:00:00"));
    bool rejected = false;
    t.openClose([&](QDialog& d) {
        showActive(d);
        auto* confirm = child<QPushButton>(&d, "BtnShiftConfirm");
        confirm->click(); // nothing counted yet
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("EdtCounted"));
        child<QLineEdit>(&d, "EdtFloat")->setText("-5");
        child<QLineEdit>(&d, "EdtCounted")->setText("100");
        confirm->click();
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("EdtFloat"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        rejected = d.result() == QDialog::Rejected && !d.isVisible();
    });
    QVERIFY(rejected);
    QCOMPARE(t.f.messages().texts(),
             (QStringList{"请输入清点后的实点现金 。", "备用金不能是负数，请重新输入 。"}));
    QCOMPARE(shiftCount(t.f.db()), 1);
}

// 交班记录查询: newest first, one operator's or all, exported as shown.
void TestShifts::listNewestFirstAndExported() {
    Till t(false);
    FixedClock clock(at("23:00:00"));
    {
        core::Transaction tx(t.f.db());
        for (int i = 0; i < 450; ++i) {
            const QDateTime end = at("08:00:00").addSecs(-3600 * (i + 1));
            const QDateTime start = end.addSecs(-3600);
            addRow(t.f.db(), "ShiftJlb",
                   {{"操作员", i % 3 ? kCashier : kAdmin},
                    {"开始时间", core::formatDateTime(start)},
                    {"结束时间", core::formatDateTime(end)},
                    {"现金收入", i}});
        }
        tx.commit();
    }
    qlonglong exported = 0;
    QString firstExported;
    shell::Subsystems::setListExporter(
        [&](const ui::RecordModel&, std::unique_ptr<core::ListSource> rows, QWidget*) {
            exported = 0;
            for (core::RecordSet page = rows->next(100); page.rowCount() > 0; page = rows->next(100)) {
                if (exported == 0)
                    firstExported = page.text(0, "结束时间");
                exported += page.rowCount();
            }
        });
    t.get<QAction>("mniJbJLcx")->trigger();
    QCOMPARE(t.pages()->currentIndex(), int(shell::Page::ShiftQuery));
    t.get<QDateEdit>("DtShiftFrom")->setDate(QDate(2026, 11, 1));
    auto* who = t.get<QComboBox>("CbShiftOperator");
    QCOMPARE(who->itemText(0), QString("（全部）"));
    t.get<QPushButton>("BtnShiftQuery")->click();
    auto* grid = t.get<QTableView>("DgShifts");
    const auto* model = static_cast<const ui::RecordModel*>(grid->model());
    QCOMPARE(model->totalRows(), 451);
    QCOMPARE(model->fieldValue(0, "结束时间").toString(), kDay + " 08:00:00");
    QCOMPARE(model->fieldValue(1, "结束时间").toString(), kDay + " 07:00:00");
    t.get<QPushButton>("BtnShiftExport")->click();
    QCOMPARE(exported, 451);
    QCOMPARE(firstExported, kDay + " 08:00:00");

    who->setCurrentIndex(who->findText(kCashier));
    t.get<QPushButton>("BtnShiftQuery")->click();
    QCOMPARE(model->totalRows(), 301);
    QCOMPARE(t.get<QLabel>("LbShiftCount")->text(), QString("共 301 个班次"));
    t.get<QPushButton>("BtnShiftExport")->click();
    QCOMPARE(exported, 301);
    QCOMPARE(t.f.messages().texts(), QStringList{});
}

// The figures are summed from indexes alone, and neither they nor the list (every page of it)
// read a table whole.
void TestShifts::readThroughIndexes() {
    Till t(false);
    FixedClock clock(at("23:00:00"));
    {
        core::Transaction tx(t.f.db());
        for (int i = 0; i < 300; ++i) {
            const QByteArray id = QString("V%1").arg(i).toUtf8();
            addSale(t.f.db(), {id.constData(), "05:00:00", i % 2 ? "收银员" : "店长", "手工结算",
                               "无卡会员消费", 10, 10, 0, 0});
            const QDateTime end = at("06:00:00").addSecs(-60 * i);
            addRow(t.f.db(), "ShiftJlb",
                   {{"操作员", i % 2 ? "店长" : "收银员"},
                    {"开始时间", core::formatDateTime(end.addSecs(-60))},
                    {"结束时间", core::formatDateTime(end)}});
        }
        tx.commit();
    }
    shell::Subsystems::setListExporter(
        [](const ui::RecordModel&, std::unique_ptr<core::ListSource> rows, QWidget*) {
            while (rows->next(100).rowCount() > 0) {
            }
        });
    QStringList statements;
    t.f.db().setStatementObserver([&](const QString& sql) { statements << sql; });
    t.openClose([](QDialog& d) {
        auto* who = child<QComboBox>(&d, "CbOperator");
        who->setCurrentIndex(who->findText(kCashier));
        d.reject();
    });
    t.get<QAction>("mniJbJLcx")->trigger();
    t.get<QDateEdit>("DtShiftFrom")->setDate(QDate(2026, 1, 1));
    auto* who = t.get<QComboBox>("CbShiftOperator");
    for (int i : {0, who->findText(kCashier)}) {
        who->setCurrentIndex(i);
        t.get<QPushButton>("BtnShiftQuery")->click();
        t.get<QPushButton>("BtnShiftExport")->click();
    }
    t.f.db().setStatementObserver(nullptr);
    QCOMPARE(t.f.messages().texts(), QStringList{});

    const QStringList scans =
        fullScans(t.f.db(), statements, {"ShiftJlb", "DealJlb", "ChargeJlb", "BonusDhb", "VoidJlb"});
    QVERIFY2(scans.isEmpty(), qPrintable(scans.join("\n")));
    int sums = 0;
    for (const QString& statement : statements) {
        if (!statement.contains("sum(") || !statement.contains("操作员="))
            continue;
        ++sums;
        QVERIFY2(readsIndexesAlone(t.f.db(), statement),
                 qPrintable(statement + "\n  " + queryPlan(t.f.db(), statement)));
    }
    QVERIFY(sums >= 8); // four sums for each operator shown
    if (!onServer())
        for (const QString& statement : statements)
            if (statement.contains("from \"ShiftJlb\"") || statement.contains("from ShiftJlb"))
                QVERIFY2(!queryPlan(t.f.db(), statement).contains("TEMP B-TREE"),
                         qPrintable(statement + "\n  " + queryPlan(t.f.db(), statement)));
}

QTEST_MAIN(TestShifts)
#include "tst_shifts.moc"
