#include "consumption/TFrm_SpMxList.h"

#include "consumption/CartStore.h"
#include "ui/ErrorBox.h"
#include "ui/Modal.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_SpMxList.h"

namespace consumption {

TFrm_SpMxList::TFrm_SpMxList(core::Database& db, const QString& id, const QString& time, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrm_SpMxList>())
    , model_(new ui::RecordModel(
          {{QStringLiteral("商品编码"), QStringLiteral("商品编码"), {}, false, 100},
           {QStringLiteral("商品名称"), QStringLiteral("商品名称"), {}, false, 140},
           {QStringLiteral("分类名称"), QStringLiteral("分类名称"), {}, false, 80},
           {QStringLiteral("单位"), QStringLiteral("单位"), {}, false, 45},
           {QStringLiteral("售价"), QStringLiteral("原始价格"), ui::DisplayFormat::Money, false, 75},
           {QStringLiteral("优惠价"), QStringLiteral("交易价格"), ui::DisplayFormat::Money, false, 75},
           {QStringLiteral("数量"), QStringLiteral("购买数量"), ui::DisplayFormat::General, false, 70},
           {QStringLiteral("金额"), QStringLiteral("总金额"), ui::DisplayFormat::Money, false, 80}},
          this)) {
    ui->setupUi(this);
    ui::bindGrid(ui->DbgMx, model_);
    ui->LbJysj->setText(time);
    connect(ui->BtnExit, &QPushButton::clicked, this, &QDialog::accept);
    ui::guarded(this, [this, &db, &id] { model_->setSource(saleLines(db, id)); });
}

TFrm_SpMxList::~TFrm_SpMxList() = default;

void showSaleLines(core::Database& db, const QString& id, const QString& time, QWidget* parent) {
    TFrm_SpMxList window(db, id, time, parent);
    ui::execModal(window);
}

} // namespace consumption
