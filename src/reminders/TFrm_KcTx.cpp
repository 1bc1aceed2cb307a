/*
 * Shows the goods at or below their reorder level in a paged grid, with their count in a label.
 * showGoods loads the list and puts focus on the first row. The refresh button checks the goods
 * right again and empties the window when the right is gone.
 */
#include "reminders/TFrm_KcTx.h"

#include "core/Permissions.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "reminders/ReminderColumns.h"
#include "reminders/ReminderStore.h"
#include "ui/ErrorBox.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_KcTx.h"

namespace reminders {

TFrm_KcTx::TFrm_KcTx(core::Session& session)
    : ui(std::make_unique<Ui::TFrm_KcTx>())
    , session_(session)
    , model_(new ui::RecordModel(lowStockColumns(), this)) {
    ui->setupUi(this);
    model_->setObjectName(QStringLiteral("商品库存提醒"));
    ui::bindGrid(ui->DbgKcTx, model_);
    connect(ui->BtnRefresh, &QPushButton::clicked, this, &TFrm_KcTx::BtnRefreshClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &ReminderWindow::BtnExitClick);
}

TFrm_KcTx::~TFrm_KcTx() = default;

bool TFrm_KcTx::showGoods() {
    model_->setSource(core::pagedList(session_.db(), goodsRunningLow()));
    ui->LbKcTxCount->setText(QStringLiteral("共 %1 种商品").arg(model_->totalRows()));
    if (model_->rowCount() > 0)
        ui->DbgKcTx->setCurrentIndex(model_->index(0, 0));
    ui->DbgKcTx->setFocus();
    // An empty result still sets the label and the focus; only the return value tells the caller
    // that nothing was found.
    return model_->rowCount() > 0;
}

void TFrm_KcTx::BtnRefreshClick() {
    ui::guarded(this, [this] {
        // The right may have been taken away since the window opened.
        if (!session_.checkPermission(core::kRightGoods)) {
            // Rows the operator may no longer see are taken off the screen, together with the
            // count.
            forgetRows();
            return;
        }
        if (!showGoods())
            ui::notice(QStringLiteral("现在没有库存低于或等于库存下限的商品。"));
    });
}

void TFrm_KcTx::forgetRows() {
    model_->close();
    ui->LbKcTxCount->clear();
}

} // namespace reminders
