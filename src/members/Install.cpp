#include "members/Install.h"

#include "core/Subsystems.h"
#include "members/TFrm_MemberList.h"
#include "members/TFrm_MemberPage.h"

namespace members {

void install() {
    core::Subsystems::setPage(core::Page::Members,
                              [](core::TFrm_Main& main) { return new TFrm_MemberPage(main); });
    // The main window has asked the permission before it runs the action.
    core::Subsystems::setAction(core::Action::NewMember, [](core::TFrm_Main& main) { newMember(main); });
    core::Subsystems::setMemberPicker(&pickMember);
}

} // namespace members
