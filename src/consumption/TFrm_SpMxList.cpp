/*
 * Builds a dialog that lists the goods lines of one cart sale. The constructor binds a record
 * model with the sale-line columns to the grid, shows the sale time, and loads the lines for the
 * id through ui::guarded. showSaleLines builds the dialog on the stack and runs it modally.
 */
#include "consumption/TFrm_SpMxList.h"

#include "consumption/CartStore.h"
#include "consumption/SaleColumns.h"
#include "ui/ErrorBox.h"
#include "ui/Modal.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_SpMxList.h"

namespace consumption {

TFrm_SpMxList::TFrm_SpMxList(core::Database& db, const QString& id, const QString& time, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrm_SpMxList>())
    , model_(new ui::RecordModel(saleLineColumns(), this)) {
    ui->setupUi(this);
    ui::bindGrid(ui->DbgMx, model_);
    ui->LbJysj->setText(time);
    connect(ui->BtnExit, &QPushButton::clicked, this, &QDialog::accept);
    ui::guarded(this, [this, &db, &id] { model_->setSource(saleLines(db, id)); });
}

TFrm_SpMxList::~TFrm_SpMxList() = default;

void showSaleLines(core::Database& db, const QString& id, const QString& time, QWidget* parent) {
    // The dialog lives on the stack, so it is destroyed once execModal returns.
    TFrm_SpMxList window(db, id, time, parent);
    ui::execModal(window);
}

} // namespace consumption
