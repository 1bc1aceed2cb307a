#include "queries/Install.h"

#include "core/Permissions.h"
#include "core/Session.h"
#include "queries/TFrm_ShiftClose.h"
#include "queries/TFrm_ShiftPage.h"
#include "shell/Subsystems.h"
#include "ui/Modal.h"

namespace queries {

// 交班结算 is opened from the consumption page and the settings menu; both come here, which asks
// right 63 first. The list of closed shifts asks it before each query and export.
void installShifts() {
    shell::Subsystems::setAction(shell::Action::ShiftClose,
                                 [](core::Session& session, shell::Workspace& workspace) {
                                     if (!session.checkPermission(core::kRightShiftClose))
                                         return;
                                     TFrm_ShiftClose dlg(session, workspace.widget());
                                     if (dlg.load())
                                         ui::execModal(dlg);
                                 });
    shell::Subsystems::setPage(shell::Page::ShiftQuery, [](core::Session& session, shell::Workspace&) {
        return new TFrm_ShiftPage(session);
    });
}

} // namespace queries
