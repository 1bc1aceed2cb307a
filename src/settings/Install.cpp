#include "settings/Install.h"

#include "core/Subsystems.h"
#include "core/TDM.h"
#include "core/TFrm_Main.h"
#include "settings/TFrmDateDel.h"
#include "settings/TFrm_BJSet.h"
#include "settings/TFrm_UserInfo.h"
#include "settings/TFrmdatabak.h"
#include "ui/Modal.h"

namespace settings {

void install() {
    // The main window has asked permission 16 before it runs the action.
    core::Subsystems::setAction(core::Action::BusinessInfo, [](core::TFrm_Main& main) {
        TFrm_UserInfo dlg(main.dm().db(), &main);
        if (dlg.load())
            ui::execModal(dlg);
    });
    core::Subsystems::setAction(core::Action::HomePicture, [](core::TFrm_Main& main) {
        TFrm_BJSet dlg(main);
        if (dlg.load())
            ui::execModal(dlg);
    });
    core::Subsystems::setAction(core::Action::Backup, [](core::TFrm_Main& main) {
        TFrmdatabak dlg(main);
        ui::execModal(dlg);
    });
    // The main window has asked permission 6.
    core::Subsystems::setAction(core::Action::ClearTables, [](core::TFrm_Main& main) {
        TFrmDateDel dlg(main);
        ui::execModal(dlg);
    });
}

} // namespace settings
