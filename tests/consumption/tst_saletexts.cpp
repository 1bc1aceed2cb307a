#include "SaleFixture.h"
#include "consumption/SaleRules.h"

#include <QLabel>
#include <QtTest>

using namespace test;

namespace {

// A member with 200 on the card and no discount, and goods at 10.00.
struct Till : SaleFixture {
    Till() {
        test::addMember(f.db(), {{"会员卡号", "0013"}, {"姓名", "李四"}, {"余额", 200}});
        core::Query(f.db(), "insert into Spb (编码, 名称, 售价, 库存) values ('A001', '可乐', 10, 5)").exec();
        logIn();
    }
};

QString text(QDialog& dlg, const char* name) {
    if (QLabel* label = dlg.findChild<QLabel*>(name))
        return label->text();
    return field(dlg, name)->text();
}

} // namespace

// The card paying the whole charge shows it as the charge shows: as the operator typed it, and to
// the cent in the cart's payment window, in the question and on the receipt alike.
class TestSaleTexts : public QObject {
    Q_OBJECT
private slots:
    void cardPayingAllShowsAsTheCharge();
};

void TestSaleTexts::cardPayingAllShowsAsTheCharge() {
    Till t;
    t.open("BtnXFfs1", [&](QDialog& dlg) {
        find(dlg, "0013");
        QTest::keyClicks(field(dlg, "YSje"), "100");
        field(dlg, "SSJe")->setText("5.50");
        QCOMPARE((QStringList{text(dlg, "KIDJe"), text(dlg, "SsXJ"), text(dlg, "LbYhJE")}),
                 (QStringList{"5.50", "0", "94.5"}));
        t.f.messages().answer(ui::Answer::No);
        pay(dlg);
        dlg.accept();
    });
    QCOMPARE(t.f.messages().texts(), QStringList{consumption::paymentQuestion("5.50", "5.50", "0", "0")});

    t.f.messages().clear();
    t.open("BtnXfFs2", [&](QDialog& dlg) {
        find(dlg, "0013");
        QTest::keyClicks(field(dlg, "SpID"), "A001");
        QTest::keyClick(field(dlg, "SpID"), Qt::Key_Return);
        field(dlg, "SL")->setText("2");
        child<QPushButton>(&dlg, "btnAddList")->click();
        t.f.modals().then([&](QDialog& pay) {
            QCOMPARE((QStringList{text(pay, "LBSSje"), text(pay, "KIDJe"), text(pay, "SsXj")}),
                     (QStringList{"20.00", "20.00", "0"}));
            t.f.messages().answer(ui::Answer::Yes);
            child<QPushButton>(&pay, "Btn_OK")->click();
        });
        child<QPushButton>(&dlg, "Btn_OK")->click();
        dlg.accept();
    });
    QCOMPARE(t.f.messages().texts().value(0), consumption::paymentQuestion("20.00", "20.00", "0", "0"));
    QVERIFY2(onlyReceiptText().contains("卡内扣款20.00"), qPrintable(onlyReceiptText()));
}

QTEST_MAIN(TestSaleTexts)
#include "tst_saletexts.moc"
