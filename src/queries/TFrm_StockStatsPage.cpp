/*
 * Shows goods stock on a designer-built page by two queries: stock between two bounds, or a text
 * search in a chosen column, each optionally narrowed by the low-stock box. Each query is wrapped
 * in a RowsShown callable kept in rowsShown_, and the grid and a later export both read through
 * that callable. Btn_KcTjCshClick restores the defaults, closes the model and drops the callable;
 * activate runs it, so each visit starts empty.
 */
#include "queries/TFrm_StockStatsPage.h"

#include "core/Numbers.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "queries/QueryColumns.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_StockStatsPage.h"

namespace queries {

TFrm_StockStatsPage::TFrm_StockStatsPage(core::Session& session, QWidget* parent)
    : shell::PageContent(parent)
    , ui(std::make_unique<Ui::TFrm_StockStatsPage>())
    , session_(session)
    , model_(new ui::RecordModel(stockGridColumns(), this)) {
    ui->setupUi(this);
    model_->setObjectName(QStringLiteral("商品库存统计")); // the name of its exported workbook
    ui::bindGrid(ui->Dbg_Kctj, model_);

    // Both bound fields accept only numeric input.
    ui::installNumericFilter(ui->KcTj_Edt1);
    ui::installNumericFilter(ui->Kctj_edt2);
    ui::installEnterToNext(ui->KcTj_ChkXx);
    ui::installEnterToNext(ui->KcTj_CbList);
    // Enter in the search text runs the text search, while Enter in the checkbox and column list
    // moves on to the next field.
    ui::installEnterRuns(ui->KcTj_Spmc, [this] { Btn_KcTj2Click(); });

    connect(ui->Btn_KcTJ, &QPushButton::clicked, this, &TFrm_StockStatsPage::Btn_KcTJClick);
    connect(ui->Btn_KcTj2, &QPushButton::clicked, this, &TFrm_StockStatsPage::Btn_KcTj2Click);
    connect(ui->Btn_KctjDC, &QPushButton::clicked, this, &TFrm_StockStatsPage::Btn_KctjDCClick);
    connect(ui->Btn_KcTjCsh, &QPushButton::clicked, this, &TFrm_StockStatsPage::Btn_KcTjCshClick);
}

TFrm_StockStatsPage::~TFrm_StockStatsPage() = default;

core::Database& TFrm_StockStatsPage::db() {
    return session_.db();
}

void TFrm_StockStatsPage::activate() {
    Btn_KcTjCshClick();
}

void TFrm_StockStatsPage::showStock(RowsShown rows) {
    // Stored before it is called, so an export later reruns this same query.
    rowsShown_ = std::move(rows);
    model_->setSource(rowsShown_());
}

void TFrm_StockStatsPage::Btn_KcTJClick() {
    ui::guarded(this, [this] {
        // A bound that is no number ends the statistic here, before anything is read.
        const core::Quantity low = core::toNumber(ui->KcTj_Edt1->text());
        const core::Quantity high = core::toNumber(ui->Kctj_edt2->text());
        const bool lowOnly = ui->KcTj_ChkXx->isChecked();
        // The bounds are captured by value, so the stored query keeps them even if the fields are
        // edited afterwards.
        showStock([this, low, high, lowOnly] { return stockInRange(db(), low, high, lowOnly); });
    });
}

void TFrm_StockStatsPage::Btn_KcTj2Click() {
    ui::guarded(this, [this] {
        const int column = ui->KcTj_CbList->currentIndex();
        const QString text = ui->KcTj_Spmc->text();
        const bool lowOnly = ui->KcTj_ChkXx->isChecked();
        showStock([this, column, text, lowOnly] { return stockSearch(db(), column, text, lowOnly); });
        // Only the text search reports an empty result; the range statistic just shows an empty
        // grid.
        if (model_->rowCount() == 0)
            ui::notice(QStringLiteral("没有查询到指定条件的记录 ！"));
    });
}

void TFrm_StockStatsPage::Btn_KctjDCClick() {
    ui::guarded(this, [this] {
        if (!model_->isOpen()) {
            ui::plain(QStringLiteral("列表中没有要导出的记录。"));
            return;
        }
        // Export needs right 56 and receives the stored callable, not the grid's rows.
        if (session_.checkPermission(56))
            exportList(*model_, rowsShown_, this);
    });
}

void TFrm_StockStatsPage::Btn_KcTjCshClick() {
    ui::guarded(this, [this] {
        // Defaults: bounds 0 and 50, the first column, no search text, low-stock off.
        ui->KcTj_Edt1->setText(QStringLiteral("0"));
        ui->Kctj_edt2->setText(QStringLiteral("50"));
        ui->KcTj_CbList->setCurrentIndex(0);
        ui->KcTj_Spmc->clear();
        ui->KcTj_ChkXx->setChecked(false);
        ui->KcTj_Spmc->setFocus();
        model_->close();
        // With the model closed, an export refuses before the dropped callable would be used.
        rowsShown_ = nullptr;
    });
}

} // namespace queries
