#include "queries/Install.h"

#include "core/Subsystems.h"
#include "queries/TFrm_RecordPage.h"

namespace queries {

void installRecordPages() {
    const std::pair<core::Page, RecordKind> pages[] = {{core::Page::SalesQuery, RecordKind::Sales},
                                                       {core::Page::RechargeQuery, RecordKind::Recharges},
                                                       {core::Page::PointsQuery, RecordKind::Conversions}};
    for (const auto& [page, kind] : pages)
        core::Subsystems::setPage(page,
                                  [kind](core::TFrm_Main& main) { return new TFrm_RecordPage(main, kind); });
}

} // namespace queries
