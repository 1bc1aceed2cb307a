#include "members/Install.h"

#include "core/Session.h"
#include "members/TFrm_MemberList.h"
#include "members/TFrm_MemberPage.h"
#include "shell/Subsystems.h"

namespace members {

void install() {
    shell::Subsystems::setPage(shell::Page::Members, [](core::Session& session, shell::Workspace& workspace) {
        return new TFrm_MemberPage(session, workspace);
    });
    // The main window has asked the permission before it runs the action.
    shell::Subsystems::setAction(
        shell::Action::NewMember,
        [](core::Session& session, shell::Workspace& workspace) { newMember(session, workspace); });
    shell::Subsystems::setMemberPicker(&pickMember);
}

} // namespace members
