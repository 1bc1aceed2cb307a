#pragma once

#include "queries/StatisticsPage.h"
#include "shell/Subsystems.h"

#include <memory>

namespace Ui {
class TFrm_SalesSummaryPage;
}
namespace core {
class Session;
}

namespace ui {
class RecordModel;
}

namespace queries {

// The sales summary page: the sums of each sales day of a period, of all operators or of one,
// as a list and as a chart, with the period's sums.
class TFrm_SalesSummaryPage : public shell::PageContent {
    Q_OBJECT
public:
    explicit TFrm_SalesSummaryPage(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_SalesSummaryPage() override;

    void activate() override;
    const ui::RecordModel& model() const { return *model_; }

private slots:
    void Btn_XshzClick();
    void Btn_XshzDcClick();
    void Btn_XshzCshClick();

private:
    core::Database& db();
    void clearTotals();
    void showChart(const DateRange& range);

    const std::unique_ptr<Ui::TFrm_SalesSummaryPage> ui;
    core::Session& session_;
    ui::RecordModel* model_;
    RowsShown rowsShown_;
};

} // namespace queries
