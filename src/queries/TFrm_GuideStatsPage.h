#pragma once

#include "queries/StatisticsPage.h"
#include "shell/Subsystems.h"

#include <memory>

namespace Ui {
class TFrm_GuideStatsPage;
}
namespace core {
class Session;
}

namespace ui {
class RecordModel;
}

namespace queries {

// The guide sales page: one guide's sales of a period with their sums, and every guide's sales of
// the period as a chart.
class TFrm_GuideStatsPage : public shell::PageContent {
    Q_OBJECT
public:
    explicit TFrm_GuideStatsPage(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_GuideStatsPage() override;

    void activate() override;
    const ui::RecordModel& model() const { return *model_; }

private slots:
    void Btn_DgXsTjClick();
    void Btn_DgXsTjDcClick();
    void Btn_DgXsTjCshClick();

private:
    core::Database& db();
    void clearTotals();

    const std::unique_ptr<Ui::TFrm_GuideStatsPage> ui;
    core::Session& session_;
    ui::RecordModel* model_;
    RowsShown rowsShown_;
};

} // namespace queries
