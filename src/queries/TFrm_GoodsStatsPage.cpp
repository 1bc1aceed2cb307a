#include "queries/TFrm_GoodsStatsPage.h"

#include "core/Session.h"
#include "core/TDM.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_GoodsStatsPage.h"

namespace queries {

namespace {

QVector<ui::Column> goodsSalesGridColumns() {
    using ui::DisplayFormat;
    return {
        {QStringLiteral("交易ID"), QStringLiteral("交易ID"), DisplayFormat::Plain, false, 160},
        {QStringLiteral("商品编码"), QStringLiteral("商品编码"), DisplayFormat::Plain, false, 90},
        {QStringLiteral("商品名称"), QStringLiteral("商品名称"), DisplayFormat::Plain, false, 130},
        {QStringLiteral("分类名称"), QStringLiteral("分类名称"), DisplayFormat::Plain, false, 80},
        {QStringLiteral("售价"), QStringLiteral("原始价格"), DisplayFormat::Money, false, 80},
        {QStringLiteral("优惠价"), QStringLiteral("销售价格"), DisplayFormat::Money, false, 80},
        {QStringLiteral("数量"), QStringLiteral("销售数量"), DisplayFormat::Plain, false, 70},
        {QStringLiteral("金额"), QStringLiteral("总金额"), DisplayFormat::Money, false, 90},
        {QStringLiteral("交易时间"), QStringLiteral("销售时间"), DisplayFormat::Plain, false, 150},
        {QStringLiteral("导购员"), QStringLiteral("导购员"), DisplayFormat::Plain, false, 80},
        {QStringLiteral("操作员"), QStringLiteral("操作员"), DisplayFormat::Plain, false, 80},
    };
}

} // namespace

TFrm_GoodsStatsPage::TFrm_GoodsStatsPage(core::Session& session, QWidget* parent)
    : shell::PageContent(parent)
    , ui(std::make_unique<Ui::TFrm_GoodsStatsPage>())
    , session_(session)
    , model_(new ui::RecordModel(goodsSalesGridColumns(), this)) {
    ui->setupUi(this);
    ui::bindGrid(ui->Dbg_SpXS, model_);

    setUpPeriodPicker(ui->SpXS_Dt1);
    setUpPeriodPicker(ui->SpXS_Dt2);
    ui::installEnterToNext(ui->SpXS_CbList);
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
        rowsShown_ = [this, range, column, text] { return goodsSales(db(), range, column, text); };
        model_->setSource(rowsShown_());
        if (model_->rowCount() == 0) {
            clearTotals();
            ui::notice(QStringLiteral("没有查询到指定条件的记录 ！"));
            return;
        }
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
        if (session_.checkPermission(55))
            exportList(*model_, rowsShown_, this);
    });
}

void TFrm_GoodsStatsPage::Btn_SpXSCshClick() {
    ui::guarded(this, [this] {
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
