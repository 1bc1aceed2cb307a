#pragma once

#include "queries/StatisticsPage.h"
#include "shell/Subsystems.h"

#include <memory>

namespace Ui {
class TFrm_StockStatsPage;
}
namespace core {
class Session;
}

namespace ui {
class RecordModel;
}

namespace queries {

// The stock page: the goods whose stock lies within two bounds, or whose chosen column starts
// with a text.
class TFrm_StockStatsPage : public shell::PageContent {
    Q_OBJECT
public:
    explicit TFrm_StockStatsPage(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_StockStatsPage() override;

    void activate() override;
    const ui::RecordModel& model() const { return *model_; }

private slots:
    void Btn_KcTJClick();
    void Btn_KcTj2Click();
    void Btn_KctjDCClick();
    void Btn_KcTjCshClick();

private:
    core::Database& db();
    void showStock(RowsShown rows);

    const std::unique_ptr<Ui::TFrm_StockStatsPage> ui;
    core::Session& session_;
    ui::RecordModel* model_;
    RowsShown rowsShown_;
};

} // namespace queries
