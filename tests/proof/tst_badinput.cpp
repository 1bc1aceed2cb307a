// Every number field of the forms, fed texts a paste can bring past the key filters: each must
// be refused with a warning (or, blank, taken as the form takes an empty field), never reach the
// general error box, throw, or write part of an operation.
#include "consumption/Install.h"
#include "consumption/SaleFixture.h"
#include "goods/GoodsFixture.h"
#include "members/Install.h"
#include "queries/Install.h"
#include "settings/Install.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "storedvalue/Install.h"
#include "support/Fixture.h"
#include "support/Receipts.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace test;

namespace {

// One hostile input: a name used in failure messages and the text pasted into the field.
struct BadText {
    const char* name;
    QString text;
};

// Built once on first use and returned by reference, so the 10000-character strings are not
// rebuilt for each field. The texts cover blanks, signs, exponents that overflow or underflow a
// double, nan and inf, comma and full-width digits, hex, trailing junk, SQL-looking text and an
// embedded NUL. The explicit length 3 keeps the "2" after the NUL.
const QList<BadText>& badTexts() {
    static const QList<BadText> texts{
        {"empty", ""},
        {"blank", " "},
        {"minus", "-"},
        {"double minus", "--1"},
        {"huge exponent", "1e308"},
        {"denormal exponent", "1e-320"},
        {"nan", "nan"},
        {"inf", "inf"},
        {"comma", "1,5"},
        {"full-width digits", QStringLiteral("１２")},
        {"hexadecimal", "0x10"},
        {"full-width nines", QStringLiteral("９９９９９９９９９９")},
        {"trailing letters", "12abc"},
        {"10000 digits", QString(10000, QLatin1Char('9'))},
        {"10000 letters", QString(10000, QLatin1Char('a'))},
        {"quote", "1'2"},
        {"percent", "1%"},
        {"underscore", "1_"},
        {"semicolon", "1;drop table Member"},
        {"NUL", QString::fromUtf16(u"1\u00002", 3)},
    };
    return texts;
}

// Every row of the tables an operation may write, in table order.
QByteArray digest(core::Database& db) {
    // One SHA-256 over every row of the listed tables. Each table is read ordered by ID, so the
    // same contents always hash alike, and comparing the hash before and after an action shows
    // whether it wrote anything.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* table : {"Member", "MemberFlb", "DealJlb", "DealMxb", "ChargeJlb", "BonusDhb", "Spb",
                              "SpFlb", "Dgyb", "Sys_Info"}) {
        core::Query(db, QStringLiteral("select * from %1 order by ID").arg(QLatin1String(table)))
            .forEachRow([&hash](const QVector<QVariant>& row) {
                // Each value is followed by a 0x1f separator so neighbouring values cannot merge.
                // Without it, the rows "1","23" and "12","3" would both feed "123".
                for (const QVariant& v : row)
                    hash.addData((v.toString() + QChar(0x1f)).toUtf8());
            });
    }
    return hash.result();
}

// Feeds every bad text to one field: fill() puts valid values in the form, press() runs the
// action. written(): anything outside the database the action may change (a cart line).
// Where the program ends such an operation with the conversion error's own text (and its reason) in the
// general error box (a category's rate, a stock bound), allowConversionError accepts exactly that box.
class Feeder {
public:
    // allowConversionError is fixed per feeder, so tests whose screens end in the conversion error
    // box build their feeder with true.
    explicit Feeder(Fixture& f, bool allowConversionError = false)
        : f_(f)
        , allowConversionError_(allowConversionError) {}

    void feed(const QString& where, const std::function<QLineEdit*()>& field,
              const std::function<void()>& fill, const std::function<void()>& press,
              const std::function<int()>& written = {}) {
        // Each bad text is a separate attempt. fill() first puts valid values back in every field,
        // so only the field under test holds bad text and earlier attempts leave nothing in the
        // form.
        for (const BadText& bad : badTexts()) {
            const QString at = QStringLiteral("%1 with %2").arg(where, QLatin1String(bad.name));
            try {
                fill();
                field()->setText(bad.text);
                // Queues Yes answers until three are waiting, so any confirmations the action asks
                // for go ahead and the action reaches the point where it would write. clear() then
                // drops the boxes recorded so far, so only those this press brings are judged.
                while (f_.messages().pendingAnswers() < 3)
                    f_.messages().answer(ui::Answer::Yes);
                f_.messages().clear();
                // The hash and the outside count are taken after filling, so only what press()
                // changes counts.
                const QByteArray before = digest(f_.db());
                const int writtenBefore = written ? written() : 0;
                press();
                const bool changed = digest(f_.db()) != before || (written && written() != writtenBefore);
                const QList<ui::MessageBox> shown = f_.messages().shown();
                for (const ui::MessageBox& b : shown) {
                    // An error box fails the attempt unless this feeder allows conversion errors
                    // and the box carries the conversion error text. Boxes with any other icon,
                    // such as warnings, are accepted.
                    if (b.icon == ui::Icon::Error &&
                        !(allowConversionError_ && b.text.contains(QStringLiteral("不是有效的数值"))))
                        failures << at + QStringLiteral(": general error box \"%1\"").arg(b.text.left(80));
                    // A warning quoting a pasted page, or cut short by a NUL, is no clear warning.
                    if (b.text.size() > 200 || b.text.contains(QChar(0)))
                        failures << at + QStringLiteral(": unclear message \"%1\"").arg(b.text.left(80));
                }
                // A write is allowed only for texts that trim to nothing, such as "empty" and
                // "blank", which may be taken as an empty field. A press that neither writes nor
                // shows any box fails even for those.
                if (changed && !bad.text.trimmed().isEmpty())
                    failures << at + QStringLiteral(": written");
                if (!changed && shown.isEmpty())
                    failures << at + QStringLiteral(": refused without a word");
            } catch (const std::exception& e) {
                failures << at + QStringLiteral(": exception %1").arg(QString::fromUtf8(e.what()).left(80));
            }
        }
    }

    // Collected across all feed() calls and checked once at the end of each test.
    QStringList failures;

private:
    Fixture& f_;
    bool allowConversionError_;
};

void click(QWidget* parent, const char* name) {
    child<QPushButton>(parent, QString::fromLatin1(name))->click();
}
QLineEdit* edit(QWidget* parent, const char* name) {
    return child<QLineEdit>(parent, QString::fromLatin1(name));
}

void addSaleMembers(core::Database& db) {
    // Member 0012 has balance, uses and points to spend, and goods G001 is priced 3 with 100 in
    // stock, so valid sales can succeed.
    test::addMember(db, {{"会员卡号", "0012"}, {"姓名", "张三"}, {"余额", 500}, {"次数", 10}, {"积分", 100}});
    test::addGoods(db, "G001", "可乐", "饮料", {{"售价", 3}, {"库存", 100}});
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void rechargePage();
    void saleByAmount();
    void saleByUses();
    void cartLine();
    void cartPayment();
    void goodsPage();
    void guides();
    void businessInfo();
    void memberCategory();
    void stockBounds();
};

void TestBadInput::rechargePage() {
    Fixture f;
    FixedClock clock{SaleFixture::kNow};
    storedvalue::install();
    consumption::install();
    deliverReceipts(f);
    addSaleMembers(f.db());
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Recharge, 3);
    Feeder feeder(f);
    const auto fill = [&] {
        // Picks the first entry, loads member 0012 with Return in the card field, and sets all
        // four amounts to 1.
        child<QComboBox>(main.get(), "Hycz_cbList")->setCurrentIndex(0);
        edit(main.get(), "HyIDedt")->setText("0012");
        QTest::keyClick(edit(main.get(), "HyIDedt"), Qt::Key_Return);
        for (const char* name : {"AddJe", "AddTimes", "AddBouns", "SSje"})
            edit(main.get(), name)->setText("1");
    };
    // Each of the four amount fields is fed in turn while the other three hold valid values.
    for (const char* name : {"AddJe", "AddTimes", "AddBouns", "SSje"})
        feeder.feed(
            QStringLiteral("recharge %1").arg(QLatin1String(name)), [&] { return edit(main.get(), name); },
            fill, [&] { click(main.get(), "BtnHYCz"); });
    // Cleared before QVERIFY2, which returns from the test on failure and would otherwise skip
    // resetting the installed subsystems.
    shell::Subsystems::clear();
    QVERIFY2(feeder.failures.isEmpty(), qPrintable(feeder.failures.join('\n')));
}

void TestBadInput::saleByAmount() {
    SaleFixture s;
    addSaleMembers(s.f.db());
    s.logIn();
    Feeder feeder(s.f);
    // A new sale dialog is opened for each field and rejected after feeding, so the next field
    // starts in a fresh one.
    for (const char* name : {"YSje", "SSJe", "KIDJe", "SsXJ", "HDJf"}) {
        s.open("BtnXFfs1", [&](QDialog& dlg) {
            const auto fill = [&] {
                // The member is searched only while the card field is enabled, so a member already
                // loaded is not searched again.
                if (field(dlg, "HyIDedt")->isEnabled())
                    find(dlg, "0012");
                field(dlg, "YSje")->setText("10");
                QTest::keyClick(field(dlg, "YSje"), Qt::Key_Shift);
            };
            feeder.feed(
                QStringLiteral("sale by amount %1").arg(QLatin1String(name)),
                [&] { return field(dlg, name); }, fill, [&] { pay(dlg); });
            dlg.reject();
        });
    }
    QVERIFY2(feeder.failures.isEmpty(), qPrintable(feeder.failures.join('\n')));
}

void TestBadInput::saleByUses() {
    SaleFixture s;
    addSaleMembers(s.f.db());
    s.logIn();
    Feeder feeder(s.f);
    for (const char* name : {"XFcs", "HDJf"}) {
        s.open("BtnXFFs3", [&](QDialog& dlg) {
            const auto fill = [&] {
                if (field(dlg, "HyIDedt")->isEnabled())
                    find(dlg, "0012");
                field(dlg, "XFcs")->setText("1");
                field(dlg, "HDJf")->setText("0");
            };
            feeder.feed(
                QStringLiteral("sale by uses %1").arg(QLatin1String(name)), [&] { return field(dlg, name); },
                fill, [&] { pay(dlg); });
            dlg.reject();
        });
    }
    QVERIFY2(feeder.failures.isEmpty(), qPrintable(feeder.failures.join('\n')));
}

void TestBadInput::cartLine() {
    SaleFixture s;
    addSaleMembers(s.f.db());
    s.logIn();
    Feeder feeder(s.f);
    for (const char* name : {"SL", "ZZDJ"}) {
        s.open("BtnXfFs2", [&](QDialog& dlg) {
            // The cart's row count serves as written(): adding a line changes no table, so a row
            // appearing is what counts as written.
            auto* cart = child<QAbstractItemView>(&dlg, "dbgrdh1");
            const auto fill = [&] {
                if (field(dlg, "HyIDedt")->isEnabled())
                    find(dlg, "0012");
                field(dlg, "SpID")->setText("G001");
                QTest::keyClick(field(dlg, "SpID"), Qt::Key_Return);
                field(dlg, "SL")->setText("1");
            };
            feeder.feed(
                QStringLiteral("cart %1").arg(QLatin1String(name)), [&] { return field(dlg, name); }, fill,
                [&] { child<QPushButton>(&dlg, "btnAddList")->click(); },
                [&] { return cart->model()->rowCount(); });
            dlg.reject();
        });
    }
    QVERIFY2(feeder.failures.isEmpty(), qPrintable(feeder.failures.join('\n')));
}

void TestBadInput::cartPayment() {
    SaleFixture s;
    addSaleMembers(s.f.db());
    s.logIn();
    Feeder feeder(s.f);
    s.open("BtnXfFs2", [&](QDialog& dlg) {
        find(dlg, "0012");
        field(dlg, "SpID")->setText("G001");
        QTest::keyClick(field(dlg, "SpID"), Qt::Key_Return);
        field(dlg, "SL")->setText("1");
        child<QPushButton>(&dlg, "btnAddList")->click();
        // The payment window opens modally from the cart's OK button below. fill is empty because
        // every attempt reuses the same open window.
        s.f.modals().then([&](QDialog& payment) {
            // The card deduction is read-only: only the cash takes a paste.
            feeder.feed(
                "payment SsXj", [&] { return field(payment, "SsXj"); }, [] {},
                [&] { child<QPushButton>(&payment, "Btn_OK")->click(); });
            payment.reject();
        });
        s.f.messages().answer(ui::Answer::Yes); // give the cart up when the payment window closes
        child<QPushButton>(&dlg, "Btn_OK")->click();
        dlg.reject();
    });
    QVERIFY2(feeder.failures.isEmpty(), qPrintable(feeder.failures.join('\n')));
}

void TestBadInput::goodsPage() {
    Fixture f;
    GoodsInstalled installed;
    addCategory(f.db(), "饮料");
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Goods, 5);
    QWidget* page = main.get();
    Feeder feeder(f);
    int added = 0;
    for (const char* name : {"SpJJ", "SpSj", "SpKc"}) {
        const auto fill = [&] {
            // Add is clicked only when the goods group is hidden, as it is at first and may be
            // again after a save.
            if (child<QGroupBox>(page, "GrpSp")->isHidden())
                click(page, "BtnAdd_Sp");
            // A new code each time: a blank taken as 0 must not make the next attempt a duplicate.
            edit(page, "SpID")->setText(QStringLiteral("N%1").arg(++added));
            edit(page, "SpMc")->setText("新品");
            for (const char* number : {"SpJJ", "SpSj", "SpKc"})
                edit(page, number)->setText("1");
        };
        feeder.feed(
            QStringLiteral("goods %1").arg(QLatin1String(name)), [&] { return edit(page, name); }, fill,
            [&] { click(page, "BtnSave_Sp"); });
    }
    QVERIFY2(feeder.failures.isEmpty(), qPrintable(feeder.failures.join('\n')));
}

void TestBadInput::guides() {
    Fixture f;
    GoodsInstalled installed;
    auto main = f.loginAs("系统管理员", "888");
    Feeder feeder(f);
    int added = 0;
    for (const char* name : {"DgJbgz", "Dgqtgz", "DgTcL"}) {
        // The guides dialog is modal and opened by triggering mniDgy below, so one handler is
        // queued per field before each trigger.
        f.modals().then([&](QDialog& dlg) {
            const auto fill = [&] {
                // Add is clicked every time, and the codes G1, G2 and so on keep each attempt
                // clear of guides saved earlier.
                click(&dlg, "BtnAdd_Dg");
                edit(&dlg, "DgID")->setText(QStringLiteral("G%1").arg(++added));
                edit(&dlg, "DgName")->setText("王五");
                for (const char* number : {"DgJbgz", "Dgqtgz", "DgTcL"})
                    edit(&dlg, number)->setText("0.1");
            };
            feeder.feed(
                QStringLiteral("guides %1").arg(QLatin1String(name)), [&] { return edit(&dlg, name); }, fill,
                [&] { click(&dlg, "BtnSave_Dg"); });
            dlg.reject();
        });
        child<QAction>(main.get(), "mniDgy")->trigger();
    }
    QVERIFY2(feeder.failures.isEmpty(), qPrintable(feeder.failures.join('\n')));
}

void TestBadInput::businessInfo() {
    Fixture f;
    settings::install();
    consumption::install();
    auto main = f.loginAs("系统管理员", "888");
    Feeder feeder(f);
    for (const char* name : {"MoneyToBouns", "BounsToMoney"}) {
        f.modals().then([&](QDialog& dlg) {
            // Every field is refilled with valid values before each attempt, so only the field
            // under test holds bad text.
            const auto fill = [&] {
                edit(&dlg, "DwFr")->setText("王");
                edit(&dlg, "DwAddress")->setText("人民路1号");
                edit(&dlg, "MoneyToBouns")->setText("10");
                edit(&dlg, "BounsToMoney")->setText("0.01");
            };
            feeder.feed(
                QStringLiteral("business info %1").arg(QLatin1String(name)), [&] { return edit(&dlg, name); },
                fill, [&] { click(&dlg, "BtnSave_Base_Info"); });
            dlg.reject();
        });
        main->findChild<QAction*>("mniBaseInfo")->trigger();
    }
    shell::Subsystems::clear();
    QVERIFY2(feeder.failures.isEmpty(), qPrintable(feeder.failures.join('\n')));
}

void TestBadInput::memberCategory() {
    Fixture f;
    members::install();
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    Feeder feeder(f, true);
    int added = 0;
    // Handler for the dialog that the BtnAdd_Hy click below opens. It switches to the second tab,
    // which holds the GbFL group and the FLZk field.
    f.modals().then([&](QDialog& dlg) {
        child<QTabWidget>(&dlg, "PgMember")->setCurrentIndex(1);
        const auto fill = [&] {
            if (child<QGroupBox>(&dlg, "GbFL")->isHidden())
                click(&dlg, "BtnAdd_FL");
            // Each attempt uses a new category name (分类1, 分类2 and so on), so an accepted blank
            // does not leave a name the next attempt would repeat.
            edit(&dlg, "FLmc")->setText(QStringLiteral("分类%1").arg(++added));
        };
        feeder.feed(
            "member category FLZk", [&] { return edit(&dlg, "FLZk"); }, fill,
            [&] { click(&dlg, "BtnSave_FL"); });
        dlg.reject();
    });
    click(main.get(), "BtnAdd_Hy");
    shell::Subsystems::clear();
    QVERIFY2(feeder.failures.isEmpty(), qPrintable(feeder.failures.join('\n')));
}

void TestBadInput::stockBounds() {
    Fixture f;
    queries::installStatisticsPages();
    test::addGoods(f.db(), "G001", "可乐", "饮料", {{"库存", 5}});
    auto main = f.loginAs("系统管理员", "888");
    child<QAction>(main.get(), "mniKcTj")->trigger();
    Feeder feeder(f, true);
    const auto bound = [&](const char* name) {
        // The bounds are spin boxes, so the text goes into each spin box's inner line edit, where
        // a paste would land.
        return child<QAbstractSpinBox>(main.get(), QString::fromLatin1(name))->findChild<QLineEdit*>();
    };
    auto* grid = child<QAbstractItemView>(main.get(), "Dbg_Kctj");
    for (const char* name : {"KcTj_Edt1", "Kctj_edt2"}) {
        const auto fill = [&] {
            // Bounds of 0 and 50 cover the stock of 5 set above, so a valid query lists G001.
            bound("KcTj_Edt1")->setText("0");
            bound("Kctj_edt2")->setText("50");
        };
        // A refused bound lists nothing: the rows shown count as the action's result.
        feeder.feed(
            QStringLiteral("stock bound %1").arg(QLatin1String(name)), [&] { return bound(name); }, fill,
            [&] { click(main.get(), "Btn_KcTJ"); }, [&] { return grid->model()->rowCount(); });
    }
    shell::Subsystems::clear();
    QVERIFY2(feeder.failures.isEmpty(), qPrintable(feeder.failures.join('\n')));
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
