#include "StatsFixture.h"
#include "ui/RecordModel.h"

#include <QCheckBox>

using namespace test;

namespace {

// Enough sales, lines and goods over two months that every list reads more than one page.
void addVolume(core::Database& db) {
    core::Transaction t(db);
    const QStringList guides{"", "张三", "李四"}, operators{"系统管理员", "店员"};
    for (int g = 1; g < guides.size(); ++g)
        addRow(db, "Dgyb", {{"编号", QString("%1").arg(g, 5, 10, QChar('0'))}, {"姓名", guides.at(g)}});
    for (int i = 0; i < 40; ++i)
        addRow(db, "Spb",
               {{"编码", QString("G%1").arg(i)},
                {"名称", "货"},
                {"拼音", "h"},
                {"分类名称", "饮料"},
                {"条码", "69"},
                {"库存", i},
                {"库存下限", i % 4 ? 0 : 20}});
    for (int i = 0; i < 1500; ++i) {
        const QString id = QString("T%1").arg(i, 5, 10, QChar('0'));
        addSale(db, id, QDate(2026, 2, 1).addDays(i % 59).toString("yyyy-MM-dd"),
                {{"导购员", guides.at(i % 3)},
                 {"操作员", operators.at(i % 2)},
                 {"实收金额", 10},
                 {"应收金额", 12}});
        addRow(db, "DealMxb",
               {{"交易ID", id},
                {"商品编码", QString("G%1").arg(i % 40)},
                {"导购员", guides.at(i % 3)},
                {"操作员", operators.at(i % 2)},
                {"数量", 1},
                {"金额", 10}});
    }
    t.commit();
}

// The statements among sql whose plan has step in it, each with its plan.
QStringList plansWith(core::Database& db, const QStringList& sql, const QString& step) {
    QStringList found;
    for (const QString& statement : sql)
        if (const QString plan = queryPlan(db, statement); plan.contains(step))
            found << statement + "\n  " + plan;
    return found;
}

} // namespace

class TestStatsIndexes : public QObject {
    Q_OBJECT
private slots:
    void everyStatementOfThePagesUsesAnIndex();
};

void TestStatsIndexes::everyStatementOfThePagesUsesAnIndex() {
    StatsPages p(addVolume);
    int exported = 0;
    shell::Subsystems::setListExporter(
        [&](const ui::RecordModel&, std::unique_ptr<core::ListSource> rows, QWidget*) {
            rows->total();
            while (rows->next(ui::RecordModel::kPageRows).rowCount() == ui::RecordModel::kPageRows)
                ++exported;
        });
    QStringList statements;
    p.f.db().setStatementObserver([&](const QString& sql) { statements << sql; });
    const auto runAndScroll = [&](const QString& run, const QString& exportButton, const QString& grid) {
        p.click(run);
        QVERIFY2(p.shown(grid, 0).size() > 0, qPrintable(run));
        p.click(exportButton);
    };

    p.open("mniDgXsTj");
    for (int guide : {-1, 1, 2}) {
        p.choose("DgXsTj_CbList", guide);
        runAndScroll("Btn_DgXsTj", "Btn_DgXsTjDc", "Dbg_DgXsTJ");
    }
    p.open("mniSpXsTj");
    for (int column = 0; column < 7; ++column) {
        p.choose("SpXS_CbList", column);
        child<QLineEdit>(p.page(), "SpXS_Spmc")->setText(column == 2 ? "H" : "");
        runAndScroll("Btn_SpXSTj2", "btn_SpXSDc", "Dbg_SpXS");
    }
    p.open("mniKcTj");
    runAndScroll("Btn_KcTJ", "Btn_KctjDC", "Dbg_Kctj");
    const QStringList prefixes{"G1", "货", "H", "饮", "69"};
    for (int column = 0; column < prefixes.size(); ++column) {
        p.choose("KcTj_CbList", column);
        child<QLineEdit>(p.page(), "KcTj_Spmc")->setText(prefixes.at(column));
        runAndScroll("Btn_KcTj2", "Btn_KctjDC", "Dbg_Kctj");
    }
    // The same, of the goods running low only.
    child<QCheckBox>(p.page(), "KcTj_ChkXx")->click();
    runAndScroll("Btn_KcTJ", "Btn_KctjDC", "Dbg_Kctj");
    for (int column = 0; column < prefixes.size(); ++column) {
        p.choose("KcTj_CbList", column);
        child<QLineEdit>(p.page(), "KcTj_Spmc")->setText(column == 0 ? "G" : prefixes.at(column));
        runAndScroll("Btn_KcTj2", "Btn_KctjDC", "Dbg_Kctj");
    }
    p.open("mniXshz");
    for (int op : {-1, 1, 2}) {
        p.choose("Xshz_CzyList", op);
        runAndScroll("Btn_Xshz", "Btn_XshzDc", "Dbg_Xshz");
    }
    p.f.db().setStatementObserver(nullptr);
    QCOMPARE(p.f.messages().texts(), QStringList{});
    QVERIFY(exported > 10);

    // Sales, their lines, recharges and members are never read whole.
    const QStringList scans = fullScans(p.f.db(), statements, {"DealJlb", "DealMxb", "ChargeJlb", "Member"});
    QVERIFY2(scans.isEmpty(), qPrintable(scans.join("\n")));
    // Nor are they read whole to build an index for one statement.
    const QStringList automatic = plansWith(p.f.db(), statements, "AUTOMATIC");
    QVERIFY2(automatic.isEmpty(), qPrintable(automatic.join("\n")));
    // The sums of sales are read from an index alone, not from the sales rows.
    int sums = 0;
    for (const QString& statement : statements) {
        if (!statement.contains("Sum(") || !statement.contains("from DealJlb where"))
            continue;
        ++sums;
        QVERIFY2(readsIndexesAlone(p.f.db(), statement),
                 qPrintable(statement + "\n  " + queryPlan(p.f.db(), statement)));
    }
    QCOMPARE(sums > 0, true);
    // The goods are read whole only for a stock range, which no index narrows (20,000 goods at most);
    // the goods running low of a search are found by an index.
    for (const QString& scan : fullScans(p.f.db(), statements, {"Spb"}))
        QVERIFY2(scan.section('\n', 0, 0).contains("库存>="), qPrintable(scan));
}

QTEST_MAIN(TestStatsIndexes)
#include "tst_statsindexes.moc"
