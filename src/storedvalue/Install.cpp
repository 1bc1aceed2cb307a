#include "storedvalue/Install.h"

#include "core/Subsystems.h"
#include "storedvalue/TFrm_PointsPage.h"
#include "storedvalue/TFrm_RechargePage.h"

namespace storedvalue {

void install() {
    core::Subsystems::setPage(core::Page::Recharge,
                              [](core::TFrm_Main& main) { return new TFrm_RechargePage(main); });
    core::Subsystems::setPage(core::Page::Points,
                              [](core::TFrm_Main& main) { return new TFrm_PointsPage(main); });
}

} // namespace storedvalue
