/*
 * Drives the cart-based sale dialog and its payment window end to end against a seeded database,
 * and checks the pure pricing functions behind them. The Shop fixture seeds a discount category, a
 * member, three goods and a shopping guide, then logs in. The helpers reach widgets by object name
 * and type as the operator would. Each test queues its modal steps with modals().then and its
 * message-box answers with messages().answer before the click that raises them. It then checks the
 * grid, the totals, the stored sale and line rows, the member's balance and points, the stock and
 * the receipt text.
 */
#include "SaleFixture.h"
#include "consumption/Cart.h"
#include "consumption/CartStore.h"
#include "consumption/SaleRules.h"
#include "consumption/TFrmSpList.h"
#include "consumption/TFrm_SpMxList.h"
#include "core/Engine.h"
#include "core/Numbers.h"
#include "core/Password.h"
#include "ui/RecordModel.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace test;

namespace {

// Goods A (10.00, stock 5), B (5.00, stock 2, with a barcode), C (3.50, stock 100, by weight);
// a member of a 0.9 category with 20 on the card, and points at 10 yuan each.
struct Shop : SaleFixture {
    // Seeds the shared data in dependency order, so the member's category and the goods'
    // categories exist before the rows that name them.
    Shop() {
        // With a points ratio of 10, the tests expect 2 points for a 24.25 or 22.50 charge and
        // none for 6.66 or 0.88, so points follow the whole tens of the charged amount.
        core::Query(f.db(), "update Sys_Info set 积分比率=10").exec();
        core::Query(f.db(), "insert into MemberFlb (分类名称, 折扣率) values ('九折', 0.9)").exec();
        // The password is stored only as core::hashPassword("123"), which the payment tests type
        // into XFMm. Balance 20 and points 100 are the baseline that failedWriteLeavesNothing
        // expects to find untouched after a refused write.
        test::addMember(f.db(), {{"会员卡号", "0012"},
                                 {"姓名", "张三"},
                                 {"分类名称", "九折"},
                                 {"余额", 20},
                                 {"积分", 100},
                                 {"密码", core::hashPassword("123")}});
        core::Query(f.db(), "insert into SpFlb (分类名称) values ('饮料'), ('零食')").exec();
        // Stock 5, 2 and 100. Only B002 has a barcode, and its stock of 2 is what the stock tests
        // run into. C003 is sold by weight, so its stock can become fractional (99.5).
        core::Query(f.db(),
                    "insert into Spb (编码, 名称, 拼音, 分类名称, 单位, 条码, 进价, 售价, 库存) values "
                    "('A001', '可乐', 'KL', '饮料', '瓶', '', 6, 10, 5), "
                    "('B002', '薯片', 'SP', '零食', '袋', '6901234567890', 3, 5, 2), "
                    "('C003', '花生', 'HS', '零食', '公斤', '', 2, 3.5, 100)")
            .exec();
        // The only guide, so selecting index 0 of the Dgy combo is expected to store 小李 as 导购员 on
        // the sale and its lines.
        core::Query(f.db(), "insert into Dgyb (编号, 姓名) values ('G1', '小李')").exec();
        logIn();
    }
    // Opens the dialog behind the BtnXfFs2 button and runs step inside it; other dialogs are
    // opened through open with their own button name.
    void sell(std::function<void(QDialog&)> step) { open("BtnXfFs2", std::move(step)); }
    // Read as a double because weighed goods leave fractional stock, e.g. 100 − 0.5 = 99.5 for
    // C003.
    double stock(const QString& code) {
        return core::Query(f.db(), "select 库存 from Spb where 编码=:b")
            .bind(":b", code)
            .open()
            .value(0, 0)
            .toDouble();
    }
    // The table name is joined into the SQL text, so it is only ever given the fixed table names
    // used in these tests.
    int rows(const QString& table) {
        return core::Query(f.db(), "select count(*) from " + table).open().value(0, 0).toInt();
    }
};

// Prefers a QLabel of that name and falls back to the line edit from field, so one call reads both
// the total labels and the editable fields.
QString text(QDialog& dlg, const char* name) {
    if (QLabel* label = dlg.findChild<QLabel*>(name))
        return label->text();
    return field(dlg, name)->text();
}
// A goods code (or barcode) typed and Enter, then the quantity and Enter twice (onto 添加 and
// pressing it), as at the counter.
void addGoods(QDialog& dlg, const QString& code, const QString& quantity = "1") {
    // Cleared first so a code left in the field, such as X9 after a failed lookup, is not prefixed
    // to the new one.
    field(dlg, "SpID")->clear();
    QTest::keyClicks(field(dlg, "SpID"), code);
    // Enter runs the lookup that fills the goods name, prices and stock fields the add step relies
    // on.
    QTest::keyClick(field(dlg, "SpID"), Qt::Key_Return);
    QLineEdit* sl = field(dlg, "SL");
    // Selecting first makes the typed quantity replace the one already shown (the picker test sees
    // 1 there) instead of being appended to it.
    sl->selectAll();
    QTest::keyClicks(sl, quantity);
    // The add button is clicked directly. Quantity and stock checks run on this click, so a
    // refused add leaves the grid as it was.
    child<QPushButton>(&dlg, "btnAddList")->click();
}
// Due (LbYSje), charged (LBSSje), discount (LbYhJE) and points (HDJf), in the same order as
// workedExamples' expected column.
QStringList totals(QDialog& dlg) {
    return {text(dlg, "LbYSje"), text(dlg, "LBSSje"), text(dlg, "LbYhJE"), text(dlg, "HDJf")};
}
// Opens the payment window on the cart and runs step in it.
void checkout(Shop& s, QDialog& dlg, std::function<void(QDialog&)> step) {
    // Queued before the click because Btn_OK opens the modal payment window and the click returns
    // only after it closes. The queued step is what runs inside that window.
    s.f.modals().then(std::move(step));
    child<QPushButton>(&dlg, "Btn_OK")->click();
}

} // namespace

// Each private slot is a QTest case; a slot with a _data twin runs once per row that twin adds.
class TestCartSale : public QObject {
    Q_OBJECT
private slots:
    void workedExamples_data();
    void workedExamples();
    void memberSaleWritesEverythingTogether();
    void pricesToTheCentAgreeEverywhere();
    void saleWithoutCard();
    void cardTypedWithoutEnterIsLookedUpFirst_data();
    void cardTypedWithoutEnterIsLookedUpFirst();
    void lookupAndAddMessages();
    void stockCoversTheWholeCart();
    void deletingLinesAndAbandoning();
    void paymentChecksInOrder();
    void failedWriteLeavesNothing();
    void goodsChangedSinceAddedLeaveNothing();
    void pickerNarrows();
    void detailWindowListsTheLines();
    void lookupsAndCheckoutUseIndexes();
};

// Worked row one: at 0.9 the final prices are 9 and 4.50, the amounts are 18 + 4.50 = 22.50, due
// is 20 + 5 = 25.00, the discount is 2.50 and the points are the whole tens of 22.50, i.e. 2.
void TestCartSale::workedExamples_data() {
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QStringList>("lines");    // list price, quantity, … in turn
    QTest::addColumn<QStringList>("expected"); // due, charged, discount, points at 10 yuan
    QTest::newRow("0.9: 2 × 10 and 1 × 5")
        << "0.9" << QStringList{"10", "2", "5", "1"} << QStringList{"25.00", "22.50", "2.50", "2"};
    // A factor of 0 gives no discount at all rather than a zero price: 2 × 10 stays 20.00.
    QTest::newRow("factor 0 means full price")
        << "0" << QStringList{"10", "2"} << QStringList{"20.00", "20.00", "0.00", "2"};
    // With no factor, 0.25 × 3.5 = 0.875 is shown as 0.88 for both due and charged, and it earns
    // no points.
    QTest::newRow("no factor") << "" << QStringList{"3.5", "0.25"}
                               << QStringList{"0.88", "0.88", "0.00", "0"};
    // An empty cart still formats every total to two decimals.
    QTest::newRow("empty cart") << "1" << QStringList{} << QStringList{"0.00", "0.00", "0.00", "0"};
    // The unit price is taken to the cent (3.325 → 3.33) before it is multiplied: two cost 6.66,
    // as the grid, the totals and the receipt all show.
    QTest::newRow("3.50 at 0.95, two of them")
        << "0.95" << QStringList{"3.50", "2"} << QStringList{"7.00", "6.66", "0.34", "0"};
    // Due is 1.5 × 3.50 = 5.25. The charged amount uses the rounded 3.33: 1.5 × 3.33 = 4.995,
    // shown as 5.00, so the discount is 0.25.
    QTest::newRow("a weight: 1.5 kg at 3.33")
        << "0.95" << QStringList{"3.50", "1.5"} << QStringList{"5.25", "5.00", "0.25", "0"};
}

void TestCartSale::workedExamples() {
    QFETCH(QString, factor);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    QVector<consumption::CartLine> cart;
    // Reads the flat list as price and quantity pairs; an empty list gives an empty cart, and an
    // odd trailing entry would be ignored.
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        consumption::CartLine l;
        l.listPrice = core::toNumber(lines.at(i));
        // finalPriceFor works on the typed strings and returns the price already taken to the
        // cent, e.g. 3.50 at 0.95 gives 3.33.
        l.finalPrice = core::toNumber(consumption::finalPriceFor(lines.at(i), factor));
        l.quantity = core::toNumber(lines.at(i + 1));
        // The line amount is built from the rounded final price, so two at 3.33 are 6.66, not 6.65
        // as 3.325 × 2 would give.
        l.amount = consumption::lineAmount(l.finalPrice, l.quantity);
        cart << l;
    }
    const consumption::CartTotals t = consumption::cartTotals(cart);
    // Points are computed from the formatted charged string, not from t.charged, so they follow
    // the amount the operator sees.
    const QString charged = core::formatTwoDecimals(t.charged);
    QCOMPARE((QStringList{core::formatTwoDecimals(t.due), charged, core::formatTwoDecimals(t.discount),
                          QString::number(consumption::pointsFor(core::toNumber(charged), "10"_m))}),
             expected);
}

// One member sale that uses all three ways to add goods, then checks the dialog reset, the member,
// the stock, the sale row, the line rows and the receipt.
void TestCartSale::memberSaleWritesEverythingTogether() {
    Shop s;
    s.sell([&](QDialog& dlg) {
        QCOMPARE(dlg.windowTitle(), QString("消费方式二:由商品算出收费金额"));
        // The totals keep their format from the opening on.
        QCOMPARE(totals(dlg), (QStringList{"0.00", "0.00", "0.00", "0"}));
        // Added before the member is loaded: full price, kept afterwards.
        addGoods(dlg, "C003", "0.5");
        // Loads card 0012. The C003 line already in the cart keeps its full price: 0.5 × 3.50 =
        // 1.75 with no discount.
        find(dlg, "0012");
        QCOMPARE(text(dlg, "Zk"), QString("0.9"));
        QCOMPARE(totals(dlg), (QStringList{"1.75", "1.75", "0.00", "0"}));
        // Two at 10 × 0.9 = 9 add 18.00 to charged and 20.00 to due.
        addGoods(dlg, "A001", "2");
        // By barcode.
        child<QComboBox>(&dlg, "cbb1")->setCurrentIndex(1);
        QTest::keyClicks(field(dlg, "SpID"), "6901234567890");
        QTest::keyClick(field(dlg, "SpID"), Qt::Key_Return);
        // ZZDJ shows 5 × 0.9 = 4.5 for the loaded member; KcSL shows the stock of 2.
        QCOMPARE((QStringList{text(dlg, "Spmc"), text(dlg, "SpSJ"), text(dlg, "ZZDJ"), text(dlg, "KcSL")}),
                 (QStringList{"薯片", "5", "4.5", "2"}));
        // F8 adds the looked-up goods with the quantity in SL. Here that is 1, which takes B002's
        // stock from 2 to 1.
        QTest::keyClick(&dlg, Qt::Key_F8);
        // Due 1.75 + 20 + 5 = 26.75; charged 1.75 + 18 + 4.50 = 24.25; discount 2.50; points 2.
        QCOMPARE(totals(dlg), (QStringList{"26.75", "24.25", "2.50", "2"}));
        child<QComboBox>(&dlg, "Dgy")->setCurrentIndex(0);
        child<QPlainTextEdit>(&dlg, "XFBz")->setPlainText("周末");
        // The card covers its whole balance of 20 and the rest, 4.25, falls to cash, with no
        // change.
        checkout(s, dlg, [&](QDialog& pay) {
            QCOMPARE(pay.windowTitle(), QString("收款窗口"));
            QCOMPARE((QStringList{text(pay, "LBSSje"), text(pay, "KIDJe"), text(pay, "SsXj"),
                                  text(pay, "LbZLJe")}),
                     (QStringList{"24.25", "20", "4.25", "0"}));
            // The consumption password is asked only when a member is loaded; saleWithoutCard
            // checks that it is hidden otherwise.
            QVERIFY(field(pay, "XFMm")->isVisibleTo(&pay));
            field(pay, "XFMm")->setText("123");
            // The Yes is queued before Btn_OK because the confirmation is asked during the click.
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_OK")->click();
            QVERIFY(!pay.isVisible());
        });
        // Ready for the next customer.
        QCOMPARE(child<QTableView>(&dlg, "dbgrdh1")->model()->rowCount(), 0);
        QVERIFY(text(dlg, "HyName").isEmpty());
        QCOMPARE(text(dlg, "Zk"), QString("1"));
        dlg.accept();
    });
    // The first message is the payment confirmation and the last is the success notice, so no
    // error was shown between them.
    const QStringList texts = s.f.messages().texts();
    QCOMPARE(texts.value(0), consumption::paymentQuestion("24.25", "20", "4.25", "0"));
    QCOMPARE(texts.last(), QString("支付成功。\r\r点击【确定】进行下位会员。"));
    const core::RecordSet m = s.member("0012");
    // Balance 20 − 20 = 0 and points 100 + 2 = 102.
    QCOMPARE(m.value(0, "余额").toDouble(), 0.0);
    QCOMPARE(m.value(0, "积分").toDouble(), 102.0);
    // Stock 5 − 2, 2 − 1 and 100 − 0.5.
    QCOMPARE((QList<double>{s.stock("A001"), s.stock("B002"), s.stock("C003")}), (QList<double>{3, 1, 99.5}));
    const core::RecordSet sale = s.sales();
    QCOMPARE(sale.rowCount(), 1);
    QCOMPARE((QStringList{sale.text(0, "会员卡号"), sale.text(0, "交易类型"), sale.text(0, "导购员"),
                          sale.text(0, "备注"), sale.text(0, "交易时间")}),
             (QStringList{"0012", "商品结算", "小李", "周末", "2024-03-05 14:07:09"}));
    QCOMPARE((QList<double>{sale.value(0, "应收金额").toDouble(), sale.value(0, "实收金额").toDouble(),
                            sale.value(0, "优惠金额").toDouble(), sale.value(0, "扣卡金额").toDouble(),
                            sale.value(0, "实收现金").toDouble(), sale.value(0, "获得积分").toDouble()}),
             (QList<double>{26.75, 24.25, 2.5, 20, 4.25, 2}));
    // Ordered by ID, so row 1 is A001, the second line added after C003: lines are stored in cart
    // order.
    const core::RecordSet lines = core::Query(s.f.db(), "select * from DealMxb where 交易ID=:id order by ID")
                                      .bind(":id", sale.text(0, "交易ID"))
                                      .open();
    QCOMPARE(lines.rowCount(), 3);
    // The operator column holds the logged-in user's name, and each line repeats the sale's guide.
    QCOMPARE((QStringList{lines.text(1, "商品编码"), lines.text(1, "商品名称"), lines.text(1, "分类名称"),
                          lines.text(1, "单位"), lines.text(1, "操作员"), lines.text(1, "导购员")}),
             (QStringList{"A001", "可乐", "饮料", "瓶", "系统管理员", "小李"}));
    QCOMPARE((QList<double>{lines.value(1, "售价").toDouble(), lines.value(1, "优惠价").toDouble(),
                            lines.value(1, "数量").toDouble(), lines.value(1, "金额").toDouble()}),
             (QList<double>{10, 9, 2, 18}));
    // Each part must appear as one contiguous run, e.g. 可乐, 2, 9.00 and 18.00 with nothing between
    // them.
    const QString receipt = onlyReceiptText();
    for (const char* part : {"商品种数3", "可乐29.0018.00", "会员卡号0012", "应收金额26.75", "卡内扣款20",
                             "卡内余额0", "现金4.25", "找零0.00"})
        QVERIFY2(receipt.contains(QString::fromUtf8(part)), part);
}

// 3.50 at a factor of 0.95 is 3.325: the unit price is taken to the cent when it is computed,
// and two of them cost 6.66 in the grid, the totals, the payment window, the records and the
// receipt alike.
void TestCartSale::pricesToTheCentAgreeEverywhere() {
    // Adds a 0.95 category and a member 0030 with 100 on the card, so the card alone can cover the
    // sale.
    Shop s;
    core::Query(s.f.db(), "insert into MemberFlb (分类名称, 折扣率) values ('九五折', 0.95)").exec();
    test::addMember(s.f.db(),
                    {{"会员卡号", "0030"}, {"姓名", "周九"}, {"分类名称", "九五折"}, {"余额", 100}});
    s.sell([&](QDialog& dlg) {
        find(dlg, "0030");
        QTest::keyClicks(field(dlg, "SpID"), "C003");
        QTest::keyClick(field(dlg, "SpID"), Qt::Key_Return);
        // The unit price is already rounded when the lookup shows it: 3.50 × 0.95 = 3.325 → 3.33.
        QCOMPARE(text(dlg, "ZZDJ"), QString("3.33"));
        QLineEdit* sl = field(dlg, "SL");
        sl->selectAll();
        QTest::keyClicks(sl, "2");
        child<QPushButton>(&dlg, "btnAddList")->click();
        const QAbstractItemModel* grid = child<QTableView>(&dlg, "dbgrdh1")->model();
        // Grid columns 3, 4 and 6 hold the list price, the final price and the line amount, each
        // shown with ￥ and two decimals.
        QCOMPARE((QStringList{grid->index(0, 3).data().toString(), grid->index(0, 4).data().toString(),
                              grid->index(0, 6).data().toString()}),
                 (QStringList{"￥3.50", "￥3.33", "￥6.66"}));
        QCOMPARE(totals(dlg), (QStringList{"7.00", "6.66", "0.34", "0"}));
        checkout(s, dlg, [&](QDialog& pay) {
            // The card pays the whole 6.66, leaving 0 in cash.
            QCOMPARE((QStringList{text(pay, "LBSSje"), text(pay, "KIDJe"), text(pay, "SsXj")}),
                     (QStringList{"6.66", "6.66", "0"}));
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_OK")->click();
        });
        dlg.accept();
    });
    const core::RecordSet sale = s.sales();
    QCOMPARE((QList<double>{sale.value(0, "应收金额").toDouble(), sale.value(0, "实收金额").toDouble(),
                            sale.value(0, "优惠金额").toDouble(), sale.value(0, "扣卡金额").toDouble()}),
             (QList<double>{7, 6.66, 0.34, 6.66}));
    const core::RecordSet line = core::Query(s.f.db(), "select 优惠价, 数量, 金额 from DealMxb").open();
    QCOMPARE((QList<double>{line.value(0, 0).toDouble(), line.value(0, 1).toDouble(),
                            line.value(0, 2).toDouble()}),
             (QList<double>{3.33, 2, 6.66}));
    // 100 − 6.66 = 93.34 on the card.
    QCOMPARE(s.member("0030").value(0, "余额").toDouble(), 93.34);
    const QString receipt = onlyReceiptText();
    for (const char* part : {"花生23.336.66", "应收金额7.00", "卡内扣款6.66", "卡内余额93.34"})
        QVERIFY2(receipt.contains(QString::fromUtf8(part)), qPrintable(receipt));
}

// A cash sale with no member: no card deduction, no points and a placeholder card number in the
// records.
void TestCartSale::saleWithoutCard() {
    Shop s;
    s.sell([&](QDialog& dlg) {
        addGoods(dlg, "A001", "2");
        QCOMPARE(totals(dlg), (QStringList{"20.00", "20.00", "0.00", "0"}));
        checkout(s, dlg, [&](QDialog& pay) {
            // With no member the card pays 0 and cash starts at the full 20.
            QCOMPARE((QStringList{text(pay, "KIDJe"), text(pay, "SsXj")}), (QStringList{"0", "20"}));
            QVERIFY(!field(pay, "XFMm")->isVisibleTo(&pay));
            // The change updates as cash is typed: 50 − 20 = 30.
            field(pay, "SsXj")->setText("50");
            QCOMPARE(text(pay, "LbZLJe"), QString("30"));
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_OK")->click();
        });
        // The confirmation said there was no member; after 支付成功 the next card goes to the
        // card field.
        QCOMPARE(s.f.messages().texts().value(0),
                 consumption::paymentQuestion("20.00", "0", "50", "30", false));
        QVERIFY(s.f.messages().texts().value(0).contains("无卡会员消费"));
        // QTRY_COMPARE because focus reaches the card field only after the event loop runs.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field(dlg, "HyIDedt")));
        dlg.accept();
    });
    const core::RecordSet sale = s.sales();
    // The sale row stores the literal 无卡会员消费 in place of a card number.
    QCOMPARE(sale.text(0, "会员卡号"), QString("无卡会员消费"));
    QCOMPARE((QList<double>{sale.value(0, "扣卡金额").toDouble(), sale.value(0, "实收现金").toDouble(),
                            sale.value(0, "获得积分").toDouble()}),
             (QList<double>{0, 50, 0}));
    QCOMPARE(s.stock("A001"), 3.0);
    QVERIFY(onlyReceiptText().contains("会员卡号无卡会员消费"));
}

// A card number typed without Enter is not passed over: the payment key looks it up first, as
// Enter would, and goes no further; the operator sees the member and pays again.
void TestCartSale::cardTypedWithoutEnterIsLookedUpFirst_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("by amount") << "BtnXFfs1";
    QTest::newRow("cart") << "BtnXfFs2";
    QTest::newRow("uses") << "BtnXFFs3";
}

// Runs in each of the three sale dialogs, each filling its own required field before Btn_OK. The
// click must load 张三 and lock the card field, show no message and record nothing.
void TestCartSale::cardTypedWithoutEnterIsLookedUpFirst() {
    QFETCH(QString, button);
    Shop s;
    // Drops the messages from setup so the final check sees only what the dialog shows.
    s.f.messages().clear();
    s.open(button.toLatin1(), [&](QDialog& dlg) {
        QTest::keyClicks(field(dlg, "HyIDedt"), "0012");
        if (button == "BtnXFfs1")
            QTest::keyClicks(field(dlg, "YSje"), "10");
        else if (button == "BtnXfFs2")
            addGoods(dlg, "A001");
        else
            QTest::keyClicks(field(dlg, "XFcs"), "1");
        // Cleared again so only messages raised by the Btn_OK click count.
        s.f.messages().clear();
        child<QPushButton>(&dlg, "Btn_OK")->click();
        QCOMPARE(field(dlg, "HyName")->text(), QString("张三"));
        QVERIFY(!field(dlg, "HyIDedt")->isEnabled());
        QCOMPARE(s.f.messages().texts(), QStringList());
        dlg.accept();
    });
    // No sale row is written and the balance stays at 20.
    QCOMPARE(s.rows("DealJlb"), 0);
    QCOMPARE(s.member("0012").money(0, "余额"), "20"_m);
}

// Each step raises exactly one message, in the order checked below: empty code, unknown code,
// empty barcode, add with no goods chosen, checkout with an empty cart, zero quantity and a
// non-numeric quantity.
void TestCartSale::lookupAndAddMessages() {
    Shop s;
    s.sell([&](QDialog& dlg) {
        QTest::keyClick(field(dlg, "SpID"), Qt::Key_Return);
        QTest::keyClicks(field(dlg, "SpID"), "X9");
        QTest::keyClick(field(dlg, "SpID"), Qt::Key_Return);
        // The unknown code stays in the field for correction. The failed lookup leaves no goods
        // chosen, which the later add click reports.
        QCOMPARE(text(dlg, "SpID"), QString("X9"));
        child<QComboBox>(&dlg, "cbb1")->setCurrentIndex(1);
        field(dlg, "SpID")->clear();
        QTest::keyClick(field(dlg, "SpID"), Qt::Key_Return);
        child<QPushButton>(&dlg, "btnAddList")->click();
        child<QPushButton>(&dlg, "Btn_OK")->click();
        // A quantity of 0 would book nothing; a typed price that is not a number is named.
        child<QComboBox>(&dlg, "cbb1")->setCurrentIndex(0);
        // A001 is found, and only the quantity of 0 is refused.
        addGoods(dlg, "A001", "0");
        // The goods from the lookup above are still chosen, so only the quantity text is at fault.
        field(dlg, "SL")->setText("1..");
        child<QPushButton>(&dlg, "btnAddList")->click();
        dlg.accept();
    });
    QCOMPARE(
        s.f.messages().texts(),
        (QStringList{"商品编码不能为空，请重新输入 ！", "商品编码【X9】不存在，请重新输入 ！",
                     "商品条码不能为空，请重新输入 ！", "请选择商品后，再点[添加到列表] ！",
                     "待购买商品列表为空，请添加商品再进行本操作 ！", "购买数量必须大于0，请核对购买数量。",
                     "购买数量“1..”不是有效的数值，请重新输入 ！"}));
}

// The stock check counts what the cart already holds, and it is repeated against the stored stock
// at checkout.
void TestCartSale::stockCoversTheWholeCart() {
    Shop s;
    s.sell([&](QDialog& dlg) {
        // 3 exceeds the stock of 2, so the line is refused and the grid stays empty.
        addGoods(dlg, "B002", "3");
        QCOMPARE(child<QTableView>(&dlg, "dbgrdh1")->model()->rowCount(), 0);
        addGoods(dlg, "B002", "2");
        // The same goods again: what the cart holds counts.
        addGoods(dlg, "B002", "1");
        QCOMPARE(child<QTableView>(&dlg, "dbgrdh1")->model()->rowCount(), 1);
        // Another till sells one meanwhile: the checkout is refused and writes nothing.
        core::Query(s.f.db(), "update Spb set 库存=1 where 编码='B002'").exec();
        // Messages 2 and 3 come from here: the confirmation, then the stock error naming 薯片. The
        // window stays open and Btn_SK with Yes abandons the purchase.
        checkout(s, dlg, [&](QDialog& pay) {
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_OK")->click();
            QVERIFY(pay.isVisible());
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_SK")->click();
        });
        dlg.accept();
    });
    const QStringList texts = s.f.messages().texts();
    QCOMPARE(texts.mid(0, 2), (QStringList{"商品库存数量：2小于购买数量3\r\r请核对购买数量。",
                                           "商品库存数量：2小于购买数量3\r\r请核对购买数量。"}));
    QCOMPARE(texts.value(3), QString("商品【薯片】\r商品库存数量：1小于购买数量2\r\r请核对购买数量。"));
    // Stock stays at the lowered 1 and no sale or line row exists.
    QCOMPARE(s.stock("B002"), 1.0);
    QCOMPARE(s.rows("DealJlb") + s.rows("DealMxb"), 0);
}

void TestCartSale::deletingLinesAndAbandoning() {
    Shop s;
    s.sell([&](QDialog& dlg) {
        auto* remove = child<QToolButton>(&dlg, "btnDelRecord");
        // The remove button is disabled while the cart is empty.
        QVERIFY(!remove->isEnabled());
        find(dlg, "0012");
        addGoods(dlg, "A001");
        addGoods(dlg, "C003");
        QVERIFY(remove->isEnabled());
        auto* grid = child<QTableView>(&dlg, "dbgrdh1");
        // Row 1 is C003 (花生), the second goods added.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        // No keeps the line and Yes removes it, so the same question is asked twice.
        s.f.messages().answer(ui::Answer::No);
        remove->click();
        s.f.messages().answer(ui::Answer::Yes);
        remove->click();
        QCOMPARE(grid->model()->rowCount(), 1);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        s.f.messages().answer(ui::Answer::Yes);
        remove->click();
        // Disabled again once the last line is gone.
        QVERIFY(!remove->isEnabled());
        QCOMPARE(totals(dlg), (QStringList{"0.00", "0.00", "0.00", "0"}));
        // Abandoning from the payment window empties the cart and the member, like 放弃购买.
        addGoods(dlg, "A001");
        // Escape with Yes in the payment window abandons the purchase; the dialog then shows an
        // empty cart, no member and zero totals.
        checkout(s, dlg, [&](QDialog& pay) {
            s.f.messages().answer(ui::Answer::Yes);
            QTest::keyClick(&pay, Qt::Key_Escape);
            QVERIFY(!pay.isVisible());
        });
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(text(dlg, "HyName").isEmpty());
        QCOMPARE(totals(dlg), (QStringList{"0.00", "0.00", "0.00", "0"}));
        addGoods(dlg, "A001");
        // Escape on the sale dialog asks with 确实 where the payment window asks with 确定. Both texts
        // end in a space, which the comparison below includes.
        s.f.messages().answer(ui::Answer::Yes);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(grid->model()->rowCount(), 0);
        dlg.accept();
    });
    const QStringList texts = s.f.messages().texts();
    QCOMPARE(texts, (QStringList{"确实要删除商品【花生】吗？", "确实要删除商品【花生】吗？",
                                 "确实要删除商品【可乐】吗？", "确定要放弃本次购买吗？ ",
                                 "确实要放弃本次购买吗？ "}));
    // Nothing abandoned or deleted reaches the sales table.
    QCOMPARE(s.rows("DealJlb"), 0);
}

// Due 27.00 with 20 on the card. The checks run in a fixed order: negative cash, then coverage,
// then password, then the confirmation.
void TestCartSale::paymentChecksInOrder() {
    Shop s;
    s.sell([&](QDialog& dlg) {
        find(dlg, "0012");
        addGoods(dlg, "A001", "3"); // 27.00, 20 on the card
        checkout(s, dlg, [&](QDialog& pay) {
            field(pay, "XFMm")->setText("1");
            // 6.99 + 20 = 26.99 < 27 is reported even though the password is wrong, so coverage is
            // checked before the password.
            field(pay, "SsXj")->setText("6.99");
            child<QPushButton>(&pay, "Btn_OK")->click();
            // −7 is reported as negative rather than as too little (−7 + 20 = 13 < 27), so the
            // sign is checked first.
            field(pay, "SsXj")->setText("-7");
            child<QPushButton>(&pay, "Btn_OK")->click();
            // Cash emptied: it counts as none.
            field(pay, "SsXj")->clear();
            QCOMPARE(text(pay, "LbZLJe"), QString("-7"));
            // 7 + 20 covers 27, so the wrong password "1" is reported next.
            field(pay, "SsXj")->setText("7");
            child<QPushButton>(&pay, "Btn_OK")->click();
            field(pay, "XFMm")->setText("123");
            // Answering No to the confirmation leaves the window open and writes nothing.
            s.f.messages().answer(ui::Answer::No);
            child<QPushButton>(&pay, "Btn_OK")->click();
            QVERIFY(pay.isVisible());
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_SK")->click();
        });
        dlg.accept();
    });
    // Only the first four messages are compared; the abandon question that follows is not.
    QCOMPARE(s.f.messages().texts().mid(0, 4),
             (QStringList{"[实收现金]+[扣除卡内金额]小于[应收金额]\r\r收款错误，请检查。",
                          "实收现金不能是负数，请重新输入 。", "消费密码不正确，请重新输入 。",
                          consumption::paymentQuestion("27.00", "20", "7", "0")}));
    QCOMPARE(s.rows("DealJlb"), 0);
}

// A write that fails partway must undo the balance, the points, the stock, the sale row and the
// earlier line, and print no receipt.
void TestCartSale::failedWriteLeavesNothing() {
    Shop s;
    // The second line's write fails, after the member, the record and the first line.
    refuseWrites(s.f.db(), "refuse", "insert", "DealMxb", "DealMxb refused", "new.商品编码='C003'");
    s.sell([&](QDialog& dlg) {
        find(dlg, "0012");
        addGoods(dlg, "A001");
        addGoods(dlg, "C003");
        checkout(s, dlg, [&](QDialog& pay) {
            field(pay, "XFMm")->setText("123");
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_OK")->click();
            // The payment stays open to be tried again or abandoned.
            QVERIFY(pay.isVisible());
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_SK")->click();
        });
        dlg.accept();
    });
    QVERIFY(s.f.messages().texts().contains("DealMxb refused"));
    // The balance, the points and both stocks are back to their seeded values.
    QCOMPARE(s.member("0012").value(0, "余额").toDouble(), 20.0);
    QCOMPARE(s.member("0012").value(0, "积分").toDouble(), 100.0);
    QCOMPARE((QList<double>{s.stock("A001"), s.stock("C003")}), (QList<double>{5, 100}));
    QCOMPARE(s.rows("DealJlb") + s.rows("DealMxb"), 0);
    QVERIFY(receiptPdfs().isEmpty());
}

// Goods or a member deleted after being added must stop the checkout with a named error and leave
// the stock and the tables untouched.
void TestCartSale::goodsChangedSinceAddedLeaveNothing() {
    Shop s;
    s.sell([&](QDialog& dlg) {
        addGoods(dlg, "A001");
        addGoods(dlg, "C003");
        // C003 is gone by checkout time, so the error names it with its code and A001's stock
        // stays 5.
        core::Query(s.f.db(), "delete from Spb where 编码='C003'").exec();
        checkout(s, dlg, [&](QDialog& pay) {
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_OK")->click();
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_SK")->click();
        });
        dlg.accept();
    });
    QVERIFY2(s.f.messages().texts().contains(
                 "商品【花生】（编码：C003）已被删除，本次收款没有完成。请从列表中删除该商品。"),
             qPrintable(s.f.messages().texts().join('|')));
    QCOMPARE(s.stock("A001"), 5.0);
    QCOMPARE(s.rows("DealJlb") + s.rows("DealMxb"), 0);

    // The member deleted after the lookup: named in the error box, no stock taken.
    s.f.messages().clear();
    s.sell([&](QDialog& dlg) {
        find(dlg, "0012");
        addGoods(dlg, "A001");
        // The member is removed after the lookup, so the checkout's own member read must fail and
        // name the card.
        core::Query(s.f.db(), "delete from Member where 会员卡号='0012'").exec();
        checkout(s, dlg, [&](QDialog& pay) {
            field(pay, "XFMm")->setText("123");
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_OK")->click();
            QVERIFY(pay.isVisible());
            s.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_SK")->click();
        });
        dlg.accept();
    });
    QVERIFY2(s.f.messages().texts().contains("会员卡号【0012】已不存在。"),
             qPrintable(s.f.messages().texts().join('|')));
    QCOMPARE(s.stock("A001"), 5.0);
    QCOMPARE(s.rows("DealJlb") + s.rows("DealMxb"), 0);
}

// The picker's search narrows over several columns at once, and its category filter and list-all
// button are checked too.
void TestCartSale::pickerNarrows() {
    Shop s;
    // 300 extra 饮料 goods with codes D0000 to D0299 and alternating names, giving 303 goods in all.
    for (int i = 0; i < 300; ++i)
        core::Query(s.f.db(), "insert into Spb (编码, 名称, 拼音, 分类名称) values (:b, :m, :p, '饮料')")
            .bind(":b", QString("D%1").arg(i, 4, 10, QChar('0')))
            .bind(":m", i % 2 ? "雪碧" : "矿泉水")
            .bind(":p", i % 2 ? "XB" : "KQS")
            .exec();
    consumption::TFrmSpList picker(s.f.db());
    auto* grid = child<QTableView>(&picker, "DbGSpb");
    QCOMPARE(child<QComboBox>(&picker, "SpFL")->currentText(), QString("所有商品"));
    QCOMPARE(child<QLabel>(&picker, "ListRec")->text(), QString("列表中共有记录：303条"));
    // Over initials, name and code together, letter case ignored, as the engine's like.
    for (const QString needle : {"k", "KQ", "雪", "D01", "lk", "水D", "零"}) {
        auto* search = child<QLineEdit>(&picker, "SpEdt1");
        search->clear();
        typeText(search, needle);
        const int expected =
            core::Query(s.f.db(), "select count(*) from Spb where " +
                                      s.f.db().engine().likeIgnoringCase("拼音||名称||编码", ":t"))
                .bind(":t", "%" + needle + "%")
                .open()
                .value(0, 0)
                .toInt();
        QCOMPARE(child<QLabel>(&picker, "ListRec")->text(), QString("列表中共有记录：%1条").arg(expected));
    }
    child<QLineEdit>(&picker, "SpEdt1")->clear();
    QTest::keyClicks(child<QLineEdit>(&picker, "SpEdt1"), "hs");
    // hs matches only 花生, and chosenGoods returns that row.
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(picker.chosenGoods()->name, QString("花生"));
    // The two 零食 goods are listed although hs is still typed, so choosing a category does not keep
    // the earlier search narrowing.
    child<QComboBox>(&picker, "SpFL")->setCurrentText("零食");
    QCOMPARE(child<QLabel>(&picker, "ListRec")->text(), QString("列表中共有记录：2条"));
    child<QPushButton>(&picker, "BtnListAllSp")->click();
    QCOMPARE(child<QLabel>(&picker, "ListRec")->text(), QString("列表中共有记录：303条"));
    // Picked from the sale dialog with F7: the goods fields fill as for a lookup.
    s.sell([&](QDialog& dlg) {
        find(dlg, "0012");
        // Queued before F7 opens the picker. kl picks 可乐, and the dialog fills in its code, the
        // price 10 × 0.9 = 9 for the loaded member and a quantity of 1.
        s.f.modals().then([](QDialog& p) {
            QTest::keyClicks(child<QLineEdit>(&p, "SpEdt1"), "kl");
            child<QPushButton>(&p, "BtnOK")->click();
        });
        QTest::keyClick(&dlg, Qt::Key_F7);
        QCOMPARE((QStringList{text(dlg, "SpID"), text(dlg, "Spmc"), text(dlg, "ZZDJ"), text(dlg, "SL")}),
                 (QStringList{"A001", "可乐", "9", "1"}));
        dlg.accept();
    });
}

void TestCartSale::detailWindowListsTheLines() {
    Shop s;
    core::Query(s.f.db(), "insert into DealMxb (交易ID, 商品编码, 商品名称, 售价, 优惠价, 数量, 金额) values "
                          "('T1', 'A001', '可乐', 10, 9, 2, 18), ('T2', 'B002', '薯片', 5, 5, 1, 5)")
        .exec();
    // The window lists only the lines whose 交易ID is T1 and shows the given time string in LbJysj.
    consumption::TFrm_SpMxList window(s.f.db(), "T1", "2024-03-05 14:07:09");
    QCOMPARE(window.windowTitle(), QString("会员消费明细表"));
    QCOMPARE(child<QLabel>(&window, "LbJysj")->text(), QString("2024-03-05 14:07:09"));
    auto* model = static_cast<ui::RecordModel*>(child<QTableView>(&window, "DbgMx")->model());
    QCOMPARE(model->rowCount(), 1);
    // Column 4 is headed 原始价格, and money is shown with ￥ and two decimals.
    QCOMPARE((QStringList{model->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
                          model->displayText(0, 4), model->displayText(0, 5), model->displayText(0, 7)}),
             (QStringList{"原始价格", "￥10.00", "￥9.00", "￥18.00"}));
}

// Records every statement run by the lookups, the picker sources and a checkout, then asks
// fullScans for table scans. None are allowed before the search-text read and exactly one after
// it.
void TestCartSale::lookupsAndCheckoutUseIndexes() {
    Shop s;
    for (int i = 0; i < 300; ++i)
        core::Query(s.f.db(), "insert into Spb (编码, 条码, 分类名称) values (:b, :t, '饮料')")
            .bind(":b", QString("D%1").arg(i))
            .bind(":t", QString("69%1").arg(i))
            .exec();
    QStringList statements;
    // Every SQL statement run from here on is appended to statements.
    s.f.db().setStatementObserver([&](const QString& sql) { statements << sql; });
    QVERIFY(consumption::findSaleGoods(s.f.db(), consumption::GoodsKey::Code, "D7"));
    QVERIFY(consumption::findSaleGoods(s.f.db(), consumption::GoodsKey::Barcode, "697"));
    // A one-column model is enough to make setSource and fetchMore run their queries.
    ui::RecordModel model(QVector<ui::Column>{{"编码", "编码"}});
    model.setSource(consumption::goodsOfCategory(s.f.db(), "饮料"));
    // 301 = A001 plus the 300 added 饮料 goods.
    QCOMPARE(model.totalRows(), 301);
    // Fetching more runs the paged read as well, so it is checked too.
    model.fetchMore({});
    model.setSource(consumption::saleLines(s.f.db(), "T1"));
    QCOMPARE(model.totalRows(), 0);
    consumption::CartLine line;
    line.code = "A001";
    line.quantity = "1"_m;
    // A minimal sale: card 0012 pays 1 for one A001, and recordCartSale must report it as
    // Recorded.
    consumption::CartSale sale;
    sale.card = "0012";
    sale.cardDeduction = "1"_m;
    sale.operatorName = "系统管理员";
    QCOMPARE(consumption::recordCartSale(s.f.db(), sale, {line}).result,
             consumption::CartSaleOutcome::Recorded);
    // Marks where the statements that must use indexes end.
    const int checked = statements.size();
    // The picker's search text is read whole, once per opening: the check sees that scan.
    consumption::forEachGoodsSearchText(s.f.db(), [](qlonglong, const QString&) {});
    // The observer is removed so that the plan queries fullScans runs are not appended to
    // statements.
    s.f.db().setStatementObserver({});
    const QStringList tables{"Spb", "SpFlb", "DealJlb", "DealMxb", "Member"};
    const QStringList scans = fullScans(s.f.db(), statements.mid(0, checked), tables);
    QVERIFY2(scans.isEmpty(), qPrintable(scans.join('\n')));
    QCOMPARE(fullScans(s.f.db(), statements.mid(checked), tables).size(), 1);
}

QTEST_MAIN(TestCartSale)
#include "tst_cartsale.moc"
