/*
 * Shows one guide's sales for a period in the grid, with their charged amount and deducted uses.
 * Beside the grid, a chart shows every guide's amount for the same period, with the chosen guide's
 * bar marked. The query stores in rowsShown_ a closure that repeats its search, for the export.
 * The reset, which activate runs, closes the list, clears the chart and totals, and reloads the
 * guide choices from the database.
 */
#include "queries/TFrm_GuideStatsPage.h"

#include "core/Session.h"
#include "core/TDM.h"
#include "queries/QueryColumns.h"
#include "queries/StatisticsChart.h"
#include "ui/DateField.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_GuideStatsPage.h"

namespace queries {

namespace {

// The label shown on the chart in place of an empty guide name. It is applied only after that bar
// has been compared with the chosen guide.
const QString kNoGuide = QStringLiteral("（无导购员）");

} // namespace

TFrm_GuideStatsPage::TFrm_GuideStatsPage(core::Session& session, QWidget* parent)
    : shell::PageContent(parent)
    , ui(std::make_unique<Ui::TFrm_GuideStatsPage>())
    , session_(session)
    , model_(new ui::RecordModel(guideSalesColumns(), this)) {
    ui->setupUi(this);
    model_->setObjectName(QStringLiteral("导购销售统计")); // the name of its exported workbook
    model_->setMutedByField(columns::kVoided);             // voided sales: listed, struck out, not summed
    ui::bindGrid(ui->Dbg_DgXsTJ, model_);
    keepColumnsInView(ui->Dbg_DgXsTJ, *model_);
    ui->ChtDgXsTj->setDirection(StatisticsChart::Direction::Rows);
    ui->SplDgXsTj->setStretchFactor(0, 3);
    ui->SplDgXsTj->setStretchFactor(1, 2);

    ui::setUpDateField(ui->DgXsTj_Dt1);
    ui::setUpDateField(ui->DgXsTj_Dt2);
    ui::installEnterToNext(ui->DgXsTj_CbList);
    setUpTotalField(ui->DgXsTj_Zje);
    setUpTotalField(ui->DgxsTj_Zcs);

    connect(ui->Btn_DgXsTj, &QPushButton::clicked, this, &TFrm_GuideStatsPage::Btn_DgXsTjClick);
    connect(ui->Btn_DgXsTjDc, &QPushButton::clicked, this, &TFrm_GuideStatsPage::Btn_DgXsTjDcClick);
    connect(ui->Btn_DgXsTjCsh, &QPushButton::clicked, this, &TFrm_GuideStatsPage::Btn_DgXsTjCshClick);
}

TFrm_GuideStatsPage::~TFrm_GuideStatsPage() = default;

core::Database& TFrm_GuideStatsPage::db() {
    return session_.db();
}

void TFrm_GuideStatsPage::activate() {
    Btn_DgXsTjCshClick();
}

void TFrm_GuideStatsPage::clearTotals() {
    ui->DgXsTj_Zje->clear();
    ui->DgxsTj_Zcs->clear();
}

void TFrm_GuideStatsPage::Btn_DgXsTjClick() {
    ui::guarded(this, [this] {
        const DateRange range = periodOf(ui->DgXsTj_Dt1, ui->DgXsTj_Dt2);
        // The empty entry stands for the sales without a guide.
        const QString guide = ui->DgXsTj_CbList->currentText();
        // The range and guide are captured by value, so the export repeats this exact search even
        // after the fields change.
        rowsShown_ = [this, range, guide] { return guideSales(db(), range, guide); };
        model_->setSource(rowsShown_());

        // The chart always covers every guide of the period, whichever guide is chosen.
        QVector<ChartBar> bars = guideChart(db(), range);
        // Stays -1 when no bar's label matches the choice, so no bar is marked.
        int chosen = -1;
        for (int i = 0; i < bars.size(); ++i) {
            // The last bar whose label equals the chosen guide, ignoring case, is marked. With the
            // empty entry chosen, the bar of sales without a guide matches here, before its label
            // is replaced below.
            if (bars[i].label.compare(guide, Qt::CaseInsensitive) == 0)
                chosen = i;
            // The replacement comes after the comparison in the same pass, so kNoGuide itself is
            // never compared with the choice.
            if (bars[i].label.isEmpty())
                bars[i].label = kNoGuide;
        }
        // The chart is drawn before the empty-list check, so it still appears when the chosen
        // guide had no sales in the period.
        ui->ChtDgXsTj->showBars(QStringLiteral("各导购员消费金额（%1 到 %2）").arg(range.from, range.to),
                                bars, chosen);

        if (model_->rowCount() == 0) {
            clearTotals();
            ui::notice(QStringLiteral("没有查询到指定的记录 ！"));
            return;
        }
        // The totals come from their own query on the same range and guide, not from the grid
        // rows.
        const GuideTotals totals = guideTotals(db(), range, guide);
        ui->DgXsTj_Zje->setText(moneyTotal(totals.charged));
        ui->DgxsTj_Zcs->setText(countTotal(totals.usesDeducted));
    });
}

void TFrm_GuideStatsPage::Btn_DgXsTjDcClick() {
    ui::guarded(this, [this] {
        if (!model_->isOpen()) {
            ui::plain(QStringLiteral("列表中没有要导出的记录。"));
            return;
        }
        // The permission is asked only once an open list is confirmed. A refusal ends the click
        // with nothing exported.
        if (session_.checkPermission(54))
            exportList(*model_, rowsShown_, this);
    });
}

void TFrm_GuideStatsPage::Btn_DgXsTjCshClick() {
    ui::guarded(this, [this] {
        resetPeriod(ui->DgXsTj_Dt1, ui->DgXsTj_Dt2);
        clearTotals();
        model_->close();
        rowsShown_ = nullptr;
        ui->ChtDgXsTj->clear();
        // The guide names are read from the database on each reset, so guides added since the last
        // visit are offered.
        fillChoices(ui->DgXsTj_CbList, guideNames(db()));
        ui->DgXsTj_Dt1->setFocus();
    });
}

} // namespace queries
