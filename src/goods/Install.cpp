#include "goods/Install.h"

#include "core/Subsystems.h"
#include "core/TDM.h"
#include "core/TFrm_Main.h"
#include "goods/TFrm_Dgy.h"
#include "goods/TFrm_GoodsPage.h"
#include "ui/Modal.h"

namespace goods {

void install() {
    core::Subsystems::setPage(core::Page::Goods,
                              [](core::TFrm_Main& main) { return new TFrm_GoodsPage(main); });
    // The main window has asked permission 17 before it runs the action.
    core::Subsystems::setAction(core::Action::Guides, [](core::TFrm_Main& main) {
        TFrm_Dgy dlg(
            main.dm().db(), [&main](int id) { return main.checkPermission(id); }, &main);
        if (dlg.load())
            ui::execModal(dlg);
    });
}

} // namespace goods
