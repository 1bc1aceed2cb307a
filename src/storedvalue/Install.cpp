/*
 * Registers the recharge and points pages with the shell; each factory builds a new page over the
 * session it is given and ignores the workspace.
 */
#include "storedvalue/Install.h"

#include "core/Session.h"
#include "shell/Subsystems.h"
#include "storedvalue/TFrm_PointsPage.h"
#include "storedvalue/TFrm_RechargePage.h"

namespace storedvalue {

void install() {
    shell::Subsystems::setPage(shell::Page::Recharge, [](core::Session& session, shell::Workspace&) {
        return new TFrm_RechargePage(session);
    });
    shell::Subsystems::setPage(shell::Page::Points, [](core::Session& session, shell::Workspace&) {
        return new TFrm_PointsPage(session);
    });
}

} // namespace storedvalue
