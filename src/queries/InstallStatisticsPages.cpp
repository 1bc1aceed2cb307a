#include "queries/Install.h"

#include "core/Subsystems.h"
#include "queries/TFrm_GoodsStatsPage.h"
#include "queries/TFrm_GuideStatsPage.h"
#include "queries/TFrm_SalesSummaryPage.h"
#include "queries/TFrm_StockStatsPage.h"

namespace queries {

// The main window asks each page's menu permission before it switches to the page.
void installStatisticsPages() {
    using core::Page;
    using core::Subsystems;
    Subsystems::setPage(Page::GuideStats,
                        [](core::TFrm_Main& main) { return new TFrm_GuideStatsPage(main); });
    Subsystems::setPage(Page::GoodsStats,
                        [](core::TFrm_Main& main) { return new TFrm_GoodsStatsPage(main); });
    Subsystems::setPage(Page::StockStats,
                        [](core::TFrm_Main& main) { return new TFrm_StockStatsPage(main); });
    Subsystems::setPage(Page::SalesSummary,
                        [](core::TFrm_Main& main) { return new TFrm_SalesSummaryPage(main); });
}

} // namespace queries
