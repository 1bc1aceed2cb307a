#pragma once

#include "queries/StatisticsPage.h"
#include "shell/Subsystems.h"

#include <memory>

namespace Ui {
class TFrm_GoodsStatsPage;
}
namespace core {
class Session;
}

namespace ui {
class RecordModel;
}

namespace queries {

// The goods sales page: the goods lines of a period's cart sales, narrowed by one column's
// prefix, with the quantity and amount sold.
class TFrm_GoodsStatsPage : public shell::PageContent {
    Q_OBJECT
public:
    explicit TFrm_GoodsStatsPage(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_GoodsStatsPage() override;

    void activate() override;
    const ui::RecordModel& model() const { return *model_; }

private slots:
    void Btn_SpXSTj2Click();
    void btn_SpXSDcClick();
    void Btn_SpXSCshClick();

private:
    core::Database& db();
    void clearTotals();

    const std::unique_ptr<Ui::TFrm_GoodsStatsPage> ui;
    core::Session& session_;
    ui::RecordModel* model_;
    RowsShown rowsShown_;
};

} // namespace queries
