/*
 * Registers the factories for the four statistics pages with the main window. Each factory builds
 * a new page from the session alone.
 */
#include "queries/Install.h"

#include "core/Session.h"
#include "queries/TFrm_GoodsStatsPage.h"
#include "queries/TFrm_GuideStatsPage.h"
#include "queries/TFrm_SalesSummaryPage.h"
#include "queries/TFrm_StockStatsPage.h"
#include "shell/Subsystems.h"

namespace queries {

// The main window asks each page's menu permission before it switches to the page.
void installStatisticsPages() {
    using shell::Page;
    using shell::Subsystems;
    // The workspace parameter goes unused here, since these pages are constructed with the session
    // only.
    Subsystems::setPage(Page::GuideStats, [](core::Session& session, shell::Workspace&) {
        return new TFrm_GuideStatsPage(session);
    });
    Subsystems::setPage(Page::GoodsStats, [](core::Session& session, shell::Workspace&) {
        return new TFrm_GoodsStatsPage(session);
    });
    Subsystems::setPage(Page::StockStats, [](core::Session& session, shell::Workspace&) {
        return new TFrm_StockStatsPage(session);
    });
    Subsystems::setPage(Page::SalesSummary, [](core::Session& session, shell::Workspace&) {
        return new TFrm_SalesSummaryPage(session);
    });
}

} // namespace queries
