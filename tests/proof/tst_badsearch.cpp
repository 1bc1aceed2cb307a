// Every search field fed texts a paste can bring: quotes, wildcards, semicolons, NUL, a page of
// text. No search may reach the general error box or throw; where a search compares for equality,
// "%" and "_" are the characters themselves.
#include "consumption/Install.h"
#include "consumption/SaleFixture.h"
#include "consumption/TFrmSpList.h"
#include "core/RowWriter.h"
#include "core/Session.h"
#include "goods/Install.h"
#include "members/Install.h"
#include "members/TFrm_MemberList.h"
#include "queries/Install.h"
#include "queries/RecordFixture.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace test;

namespace {

const QStringList& searchTexts() {
    // The last text is three UTF-16 units with a NUL in the middle. The explicit length keeps the
    // NUL and the "2" after it; without that length the string would end at the NUL.
    static const QStringList texts{"",
                                   " ",
                                   "-",
                                   "--1",
                                   "1e308",
                                   "nan",
                                   "1,5",
                                   QStringLiteral("１２"),
                                   "0x10",
                                   "12abc",
                                   QString(10000, QLatin1Char('x')),
                                   "'",
                                   "a'b",
                                   "%",
                                   "_",
                                   "%_%",
                                   ";",
                                   "1; delete from Member",
                                   "\\",
                                   QString::fromUtf16(u"1\u00002", 3)};
    return texts;
}

// The code also serves as the name. The category is stored by its name, not by a key. Stock starts
// at 5.
void addGoods(core::Database& db, const QString& code, const QString& category) {
    core::insertRow(db, QStringLiteral("Spb"),
                    {{QStringLiteral("编码"), code},
                     {QStringLiteral("名称"), code},
                     {QStringLiteral("分类名称"), category},
                     {QStringLiteral("库存"), 5}});
}

// Runs search(text) for every text; collects general error boxes and exceptions.
QStringList feed(Fixture& f, const QString& where, const std::function<void(const QString&)>& search) {
    QStringList failures;
    for (const QString& text : searchTexts()) {
        // Only the first 12 characters of the text go into the label, so the 10000-character text
        // cannot flood the failure report.
        const QString at = QStringLiteral("%1 with \"%2\"").arg(where, text.left(12));
        // Boxes are cleared before each text, so a box left by an earlier search is never blamed
        // on this one.
        f.messages().clear();
        try {
            search(text);
        } catch (const std::exception& e) {
            failures << at + QStringLiteral(": exception %1").arg(QString::fromUtf8(e.what()).left(80));
        }
        // This runs even after an exception, so one text can add both an exception and an error
        // box to the list.
        for (const ui::MessageBox& b : f.messages().shown())
            if (b.icon == ui::Icon::Error)
                failures << at + QStringLiteral(": general error box \"%1\"").arg(b.text.left(80));
    }
    return failures;
}

// Returns the text of one column for every row, in the model's row order. An empty grid gives an
// empty list.
QStringList cards(QAbstractItemView* grid, int column) {
    QStringList shown;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        shown << grid->model()->index(r, column).data().toString();
    return shown;
}

} // namespace

class TestBadSearch : public QObject {
    Q_OBJECT
private slots:
    void memberPage();
    void recordPages();
    void goodsAndStock();
    void goodsPickerCategoryIsLiteral();
    void pickerSearchBoxes();
};

void TestBadSearch::memberPage() {
    Fixture f;
    members::install();
    // These two cards tell literal matching from pattern matching. As a LIKE pattern, "A_1" would
    // match both cards, and so would "A%".
    test::addMember(f.db(), {{"会员卡号", "A%1"}, {"姓名", "百分"}});
    test::addMember(f.db(), {{"会员卡号", "AB1"}, {"姓名", "下划"}});
    auto main = f.loginAs("系统管理员", "888");
    main->switchToPage(shell::Page::Members, 2);
    auto* columns = child<QComboBox>(main.get(), "HyGL_CbList");
    QStringList failures;
    // Every column is tried in both match modes, and each pair gets every search text, so there
    // are column count × 2 × 20 searches.
    for (int column = 0; column < columns->count(); ++column)
        for (const char* mode : {"HyGL_Rgb1_Mh", "HyGL_Rgb1_Jq"})
            failures << feed(f, QStringLiteral("member page column %1 %2").arg(column).arg(mode),
                             [&](const QString& text) {
                                 // Column and mode are set again for every text, so whatever state
                                 // an earlier search left behind does not matter.
                                 columns->setCurrentIndex(column);
                                 child<QRadioButton>(main.get(), mode)->click();
                                 child<QLineEdit>(main.get(), "HyGL_Hymc")->setText(text);
                                 child<QPushButton>(main.get(), "Btn_HyGLCx")->click();
                             });
    // All failures are gathered first, so one failing run lists every column, mode and text that
    // broke.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));

    // Exact: the wildcard characters are themselves.
    const auto exact = [&](const QString& text) {
        f.messages().clear();
        columns->setCurrentIndex(0);
        child<QRadioButton>(main.get(), "HyGL_Rgb1_Jq")->click();
        child<QLineEdit>(main.get(), "HyGL_Hymc")->setText(text);
        child<QPushButton>(main.get(), "Btn_HyGLCx")->click();
        // The cards are read from grid column 1 after the exact-match search.
        return cards(child<QAbstractItemView>(main.get(), "Dg1"), 1);
    };
    // "A%1" must find only itself. "A_1" and "A%" must find nothing, so neither "_" nor "%" may
    // act as a wildcard.
    QCOMPARE(exact("A%1"), QStringList{"A%1"});
    QCOMPARE(exact("A_1"), QStringList{});
    QCOMPARE(exact("A%"), QStringList{});
    shell::Subsystems::clear();
}

void TestBadSearch::recordPages() {
    Fixture f;
    RecordPagesInstalled installed;
    consumption::install();
    addShop(f.db(), 4);
    auto main = f.loginAs("系统管理员", "888");
    QStringList failures;
    // Each record kind opens its page through its menu action. The radio button names are its
    // match group plus "_Mh" or "_Jq".
    for (queries::RecordKind kind : kKinds) {
        const PageNames& n = pageNames(kind);
        child<QAction>(main.get(), n.menu)->trigger();
        auto* columns = child<QComboBox>(main.get(), n.columnList);
        for (int column = 0; column < columns->count(); ++column)
            for (const char* mode : {"_Mh", "_Jq"})
                failures << feed(f, QStringLiteral("%1 column %2 %3").arg(n.search).arg(column).arg(mode),
                                 [&](const QString& text) {
                                     columns->setCurrentIndex(column);
                                     child<QRadioButton>(main.get(), QString(n.matchGroup) + mode)->click();
                                     child<QLineEdit>(main.get(), n.search)->setText(text);
                                     child<QPushButton>(main.get(), n.query)->click();
                                 });
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void TestBadSearch::goodsAndStock() {
    Fixture f;
    goods::install();
    queries::installStatisticsPages();
    addGoods(f.db(), "G1", "饮料");
    auto main = f.loginAs("系统管理员", "888");
    QStringList failures;
    main->switchToPage(shell::Page::Goods, 5);
    auto* goodsColumns = child<QComboBox>(main.get(), "Sp_CbList");
    // The goods search has no match-mode buttons, so only its columns are varied.
    for (int column = 0; column < goodsColumns->count(); ++column)
        failures << feed(f, QStringLiteral("goods page column %1").arg(column), [&](const QString& text) {
            goodsColumns->setCurrentIndex(column);
            child<QLineEdit>(main.get(), "SpEdt1")->setText(text);
            child<QPushButton>(main.get(), "Btn_Spcx")->click();
        });
    child<QAction>(main.get(), "mniKcTj")->trigger();
    auto* stockColumns = child<QComboBox>(main.get(), "KcTj_CbList");
    for (int column = 0; column < stockColumns->count(); ++column)
        failures << feed(f, QStringLiteral("stock search column %1").arg(column), [&](const QString& text) {
            stockColumns->setCurrentIndex(column);
            child<QLineEdit>(main.get(), "KcTj_Spmc")->setText(text);
            child<QPushButton>(main.get(), "Btn_KcTj2")->click();
        });
    // Subsystems are cleared before QVERIFY2, because a failing QVERIFY2 returns from the slot at
    // once and the clear would never run.
    shell::Subsystems::clear();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

// The picker lists the goods of the category chosen, by its name: "饮_" is not "饮料".
void TestBadSearch::goodsPickerCategoryIsLiteral() {
    SaleFixture s;
    for (const char* category : {"饮料", "饮_", "5%酒"})
        core::insertRow(s.f.db(), QStringLiteral("SpFlb"),
                        {{QStringLiteral("分类名称"), QString::fromUtf8(category)}});
    addGoods(s.f.db(), "G1", "饮料");
    addGoods(s.f.db(), "G2", "饮_");
    addGoods(s.f.db(), "G3", "5%酒");
    // G4 is here only as bait. "5%酒" read as a LIKE pattern would match "5折酒", and "饮_" would
    // match "饮料".
    addGoods(s.f.db(), "G4", "5折酒");
    s.logIn();
    QStringList listed;
    s.open("BtnXfFs2", [&](QDialog& dlg) {
        // The handler is set before the click on BtnSpList below, since that click is what opens
        // the picker.
        s.f.modals().then([&](QDialog& picker) {
            auto* categories = child<QComboBox>(&picker, "SpFL");
            auto* grid = child<QAbstractItemView>(&picker, "DbGSpb");
            for (const char* category : {"饮_", "5%酒"}) {
                // findText returns -1 for a missing name, and setCurrentIndex(-1) then leaves no
                // category chosen, so a typo shows up as a wrong list.
                categories->setCurrentIndex(categories->findText(QString::fromUtf8(category)));
                listed << cards(grid, 0).join(',');
            }
            // Rejecting the picker closes it, which lets the click on BtnSpList return before the
            // sale dialog is rejected.
            picker.reject();
        });
        child<QAbstractButton>(&dlg, "BtnSpList")->click();
        dlg.reject();
    });
    // There is one joined entry per category. Worked case: "饮_" must list only G2 and "5%酒" only
    // G3; a pattern match would give "G1,G2" and "G3,G4".
    QCOMPARE(listed, (QStringList{"G2", "G3"}));
}

// The live search boxes of the member and goods pickers, fed by pastes: no error, and afterwards
// the picker still finds by a plain text.
void TestBadSearch::pickerSearchBoxes() {
    Fixture f;
    addMember(f.db(), {{"会员卡号", "A%1"}, {"姓名", "张三"}});
    addGoods(f.db(), "G_1", "饮料");
    core::Session session(f.dm());
    members::TFrm_MemberList members(session);
    consumption::TFrmSpList goods(f.db());
    // The text goes through the clipboard and paste(), as a user's paste would. selectAll first
    // makes the paste replace the whole box instead of adding to it.
    const auto paste = [](QLineEdit* box, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        box->selectAll();
        box->paste();
    };
    struct Picker {
        QDialog* dialog;
        const char* box;
        QString plain;
        QString found;
    };
    // The plain texts "A%" and "G_" hold wildcard characters themselves. The found items must
    // still show up after the bad pastes.
    for (const Picker& p :
         {Picker{&members, "EdtSearch", "A%", "A%1"}, Picker{&goods, "SpEdt1", "G_", "G_1"}}) {
        auto* box = child<QLineEdit>(p.dialog, p.box);
        QCOMPARE(feed(f, p.box, [&](const QString& text) { paste(box, text); }), QStringList());
        paste(box, p.plain);
        // findChild takes the first item view under the dialog. QVERIFY stops the slot if there is
        // none.
        auto* grid = p.dialog->findChild<QAbstractItemView*>();
        QVERIFY(grid);
        // The check is a substring test on the joined cards, so other rows may be listed too. On
        // failure, the message shows what the grid held.
        QVERIFY2(cards(grid, 0).join(',').contains(p.found), qPrintable(cards(grid, 0).join(',')));
    }
}

// QTEST_MAIN creates the application and runs the private slots in the order they are declared.
QTEST_MAIN(TestBadSearch)
#include "tst_badsearch.moc"
