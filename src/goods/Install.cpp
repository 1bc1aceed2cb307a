/*
 * Registers with the shell a factory for the goods page and the guides action, which builds a
 * guide dialog for the session.
 */
#include "goods/Install.h"

#include "core/Session.h"
#include "core/TDM.h"
#include "goods/TFrm_Dgy.h"
#include "goods/TFrm_GoodsPage.h"
#include "shell/Subsystems.h"
#include "ui/Modal.h"

namespace goods {

void install() {
    shell::Subsystems::setPage(shell::Page::Goods, [](core::Session& session, shell::Workspace&) {
        return new TFrm_GoodsPage(session);
    });
    // The main window has asked permission 17 before it runs the action.
    shell::Subsystems::setAction(
        shell::Action::Guides, [](core::Session& session, shell::Workspace& workspace) {
            TFrm_Dgy dlg(
                session.db(), [&session](int id) { return session.checkPermission(id); }, workspace.widget());
            // A failed load has shown its error already; the dialog then never opens.
            if (dlg.load())
                ui::execModal(dlg);
        });
}

} // namespace goods
