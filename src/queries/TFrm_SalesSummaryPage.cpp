#include "queries/TFrm_SalesSummaryPage.h"

#include "core/Money.h"

#include "core/Session.h"
#include "core/TDM.h"
#include "queries/QueryColumns.h"
#include "queries/StatisticsChart.h"
#include "ui/DateField.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_SalesSummaryPage.h"

#include <limits>

namespace queries {

namespace {

QString chartTitle(PeriodBars::Step step) {
    switch (step) {
    case PeriodBars::Step::Day:
        return QStringLiteral("每日销售金额");
    case PeriodBars::Step::Month:
        return QStringLiteral("每月销售金额");
    case PeriodBars::Step::Year:
        break;
    }
    return QStringLiteral("每年销售金额");
}

} // namespace

TFrm_SalesSummaryPage::TFrm_SalesSummaryPage(core::Session& session, QWidget* parent)
    : shell::PageContent(parent)
    , ui(std::make_unique<Ui::TFrm_SalesSummaryPage>())
    , session_(session)
    , model_(new ui::RecordModel(salesSummaryColumns(), this)) {
    ui->setupUi(this);
    model_->setObjectName(QStringLiteral("销售汇总")); // the name of its exported workbook
    ui::bindGrid(ui->Dbg_Xshz, model_);
    keepColumnsInView(ui->Dbg_Xshz, *model_);
    ui->SplXshz->setStretchFactor(0, 2);
    ui->SplXshz->setStretchFactor(1, 3);

    ui::setUpDateField(ui->DtXshz1);
    ui::setUpDateField(ui->DtXshz2);
    ui::installEnterToNext(ui->Xshz_CzyList);
    for (QLineEdit* total : {ui->Xshz_xsje, ui->Xshz_Ssxj, ui->Xshz_KidJe, ui->Xshz_KXfcs})
        setUpTotalField(total);

    connect(ui->Btn_Xshz, &QPushButton::clicked, this, &TFrm_SalesSummaryPage::Btn_XshzClick);
    connect(ui->Btn_XshzDc, &QPushButton::clicked, this, &TFrm_SalesSummaryPage::Btn_XshzDcClick);
    connect(ui->Btn_XshzCsh, &QPushButton::clicked, this, &TFrm_SalesSummaryPage::Btn_XshzCshClick);
}

TFrm_SalesSummaryPage::~TFrm_SalesSummaryPage() = default;

core::Database& TFrm_SalesSummaryPage::db() {
    return session_.db();
}

void TFrm_SalesSummaryPage::activate() {
    Btn_XshzCshClick();
}

void TFrm_SalesSummaryPage::clearTotals() {
    for (QLineEdit* total : {ui->Xshz_xsje, ui->Xshz_Ssxj, ui->Xshz_KidJe, ui->Xshz_KXfcs})
        total->clear();
}

// The chart reads the list's own rows: one per sales day of the period, so reading them all is
// bounded by the period's length.
void TFrm_SalesSummaryPage::showChart(const DateRange& range) {
    model_->ensureRow(std::numeric_limits<int>::max());
    QVector<ChartBar> days;
    for (int r = 0; r < model_->rowCount(); ++r)
        days.append({model_->fieldValue(r, columns::kSaleDay).toString(),
                     core::Money::fromStored(model_->fieldValue(r, columns::kDaySales))});
    const PeriodBars bars = periodBars(ui->DtXshz1->date(), ui->DtXshz2->date(), days);
    ui->ChtXshz->showBars(QStringLiteral("%1（%2 到 %3）").arg(chartTitle(bars.step), range.from, range.to),
                          bars.bars);
}

void TFrm_SalesSummaryPage::Btn_XshzClick() {
    ui::guarded(this, [this] {
        const DateRange range = periodOf(ui->DtXshz1, ui->DtXshz2);
        // The empty entry stands for all operators.
        const QString op = ui->Xshz_CzyList->currentText();
        rowsShown_ = [this, range, op] { return salesSummary(db(), range, op); };
        model_->setSource(rowsShown_());
        showChart(range);
        if (model_->rowCount() == 0) {
            clearTotals();
            ui::notice(QStringLiteral("没有查询到指定的记录 ！"));
            return;
        }
        const SalesSummaryTotals totals = salesSummaryTotals(db(), range, op);
        ui->Xshz_xsje->setText(moneyTotal(totals.due));
        ui->Xshz_Ssxj->setText(moneyTotal(totals.cash));
        ui->Xshz_KidJe->setText(moneyTotal(totals.cardDeduction));
        ui->Xshz_KXfcs->setText(countTotal(totals.usesDeducted));
    });
}

void TFrm_SalesSummaryPage::Btn_XshzDcClick() {
    ui::guarded(this, [this] {
        if (!model_->isOpen() || model_->rowCount() == 0) {
            ui::plain(QStringLiteral("列表中没有要导出的记录。"));
            return;
        }
        if (session_.checkPermission(57))
            exportList(*model_, rowsShown_, this);
    });
}

void TFrm_SalesSummaryPage::Btn_XshzCshClick() {
    ui::guarded(this, [this] {
        resetPeriod(ui->DtXshz1, ui->DtXshz2);
        clearTotals();
        model_->close();
        rowsShown_ = nullptr;
        ui->ChtXshz->clear();
        fillChoices(ui->Xshz_CzyList, saleOperators(db()));
        ui->DtXshz1->setFocus();
    });
}

} // namespace queries
