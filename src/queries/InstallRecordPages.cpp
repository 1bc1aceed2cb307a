/*
 * Registers one page factory for each of the sales, recharge and points query pages, all built as
 * TFrm_RecordPage.
 */
#include "queries/Install.h"

#include "core/Session.h"
#include "queries/TFrm_RecordPage.h"
#include "shell/Subsystems.h"

namespace queries {

void installRecordPages() {
    const std::pair<shell::Page, RecordKind> pages[] = {{shell::Page::SalesQuery, RecordKind::Sales},
                                                        {shell::Page::RechargeQuery, RecordKind::Recharges},
                                                        {shell::Page::PointsQuery, RecordKind::Conversions}};
    // Each lambda captures its own kind by value, so each page factory builds a record page of
    // that kind.
    for (const auto& [page, kind] : pages)
        shell::Subsystems::setPage(page, [kind](core::Session& session, shell::Workspace&) {
            return new TFrm_RecordPage(session, kind);
        });
}

} // namespace queries
