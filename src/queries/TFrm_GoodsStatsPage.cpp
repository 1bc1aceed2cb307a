/*
 * Runs the goods sales query for a period, narrowed by a chosen column and search text, and loads
 * the rows into the grid's model. When rows are found, a second query fills the amount and
 * quantity totals. Each query stores in rowsShown_ a function that repeats that same search, and
 * the export hands it to exportList. The reset closes the model and drops that function. activate
 * runs the reset, so the page starts empty each time it is shown.
 */
#include "queries/TFrm_GoodsStatsPage.h"

#include "core/Session.h"
#include "core/TDM.h"
#include "queries/QueryColumns.h"
#include "ui/DateField.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_GoodsStatsPage.h"

namespace queries {

TFrm_GoodsStatsPage::TFrm_GoodsStatsPage(core::Session& session, QWidget* parent)
    : shell::PageContent(parent)
    , ui(std::make_unique<Ui::TFrm_GoodsStatsPage>())
    , session_(session)
    , model_(new ui::RecordModel(goodsSalesGridColumns(), this)) {
    ui->setupUi(this);
    model_->setObjectName(QStringLiteral("商品销售统计")); // the name of its exported workbook
    model_->setMutedByField(columns::kVoided);             // voided sales: listed, struck out, not summed
    ui::bindGrid(ui->Dbg_SpXS, model_);

    ui::setUpDateField(ui->SpXS_Dt1);
    ui::setUpDateField(ui->SpXS_Dt2);
    ui::installEnterToNext(ui->SpXS_CbList);
    // Enter in the search text runs the query, just as the query button does.
    ui::installEnterRuns(ui->SpXS_Spmc, [this] { Btn_SpXSTj2Click(); });
    setUpTotalField(ui->SpXS_Zje);
    setUpTotalField(ui->SpXS_ZSL);

    connect(ui->Btn_SpXSTj2, &QPushButton::clicked, this, &TFrm_GoodsStatsPage::Btn_SpXSTj2Click);
    connect(ui->btn_SpXSDc, &QPushButton::clicked, this, &TFrm_GoodsStatsPage::btn_SpXSDcClick);
    connect(ui->Btn_SpXSCsh, &QPushButton::clicked, this, &TFrm_GoodsStatsPage::Btn_SpXSCshClick);
}

TFrm_GoodsStatsPage::~TFrm_GoodsStatsPage() = default;

core::Database& TFrm_GoodsStatsPage::db() {
    return session_.db();
}

void TFrm_GoodsStatsPage::activate() {
    Btn_SpXSCshClick();
}

void TFrm_GoodsStatsPage::clearTotals() {
    ui->SpXS_Zje->clear();
    ui->SpXS_ZSL->clear();
}

void TFrm_GoodsStatsPage::Btn_SpXSTj2Click() {
    ui::guarded(this, [this] {
        const DateRange range = periodOf(ui->SpXS_Dt1, ui->SpXS_Dt2);
        const int column = ui->SpXS_CbList->currentIndex();
        const QString text = ui->SpXS_Spmc->text();
        // The closure captures the range, column and text by value. Running it again later for the
        // export repeats this search even if the fields have been edited since.
        rowsShown_ = [this, range, column, text] { return goodsSales(db(), range, column, text); };
        model_->setSource(rowsShown_());
        // With no rows, the totals are cleared so that sums from an earlier query do not stay
        // beside an empty list.
        if (model_->rowCount() == 0) {
            clearTotals();
            ui::notice(QStringLiteral("没有查询到指定条件的记录 ！"));
            return;
        }
        // The sums come from their own query with the same range, column and text, not from adding
        // up the grid rows.
        const GoodsSalesTotals totals = goodsSalesTotals(db(), range, column, text);
        ui->SpXS_Zje->setText(moneyTotal(totals.amount));
        ui->SpXS_ZSL->setText(countTotal(totals.quantity));
    });
}

void TFrm_GoodsStatsPage::btn_SpXSDcClick() {
    ui::guarded(this, [this] {
        if (!model_->isOpen()) {
            ui::plain(QStringLiteral("列表中没有要导出的记录。"));
            return;
        }
        // The permission is asked only once an open list is confirmed. A refusal ends the click
        // here with nothing exported.
        if (session_.checkPermission(55))
            exportList(*model_, rowsShown_, this);
    });
}

void TFrm_GoodsStatsPage::Btn_SpXSCshClick() {
    ui::guarded(this, [this] {
        // Closing the model and dropping the stored search together keeps the export from reading
        // rows of a search that is no longer shown.
        model_->close();
        rowsShown_ = nullptr;
        resetPeriod(ui->SpXS_Dt1, ui->SpXS_Dt2);
        ui->SpXS_CbList->setCurrentIndex(0);
        clearTotals();
        ui->SpXS_Spmc->clear();
        ui->SpXS_Spmc->setFocus();
    });
}

} // namespace queries
