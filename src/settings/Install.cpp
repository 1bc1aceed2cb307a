#include "settings/Install.h"

#include "core/Subsystems.h"
#include "core/TDM.h"
#include "core/TFrm_Main.h"
#include "settings/TFrm_UserInfo.h"
#include "ui/Modal.h"

namespace settings {

void install() {
    // The main window has asked permission 16 before it runs the action.
    core::Subsystems::setAction(core::Action::BusinessInfo, [](core::TFrm_Main& main) {
        TFrm_UserInfo dlg(main.dm().db(), &main);
        if (dlg.load())
            ui::execModal(dlg);
    });
}

} // namespace settings
