/*
 * Registers six actions of the settings area with shell::Subsystems. Each is a function that
 * receives the session and the workspace when the main window runs it. Each function builds its
 * dialog on the stack and runs it modally, so the dialog is destroyed when the function returns.
 * All dialogs except the home picture one take the workspace's widget as parent.
 */
#include "settings/Install.h"

#include "core/Session.h"
#include "core/TDM.h"
#include "settings/TFrmDateDel.h"
#include "settings/TFrm_AuditLog.h"
#include "settings/TFrm_BJSet.h"
#include "settings/TFrm_DatabaseKey.h"
#include "settings/TFrm_UserInfo.h"
#include "settings/TFrmdatabak.h"
#include "shell/Subsystems.h"
#include "ui/Modal.h"

namespace settings {

void install() {
    // The main window has asked permission 16 before it runs the action.
    shell::Subsystems::setAction(shell::Action::BusinessInfo,
                                 [](core::Session& session, shell::Workspace& workspace) {
                                     TFrm_UserInfo dlg(session.db(), workspace.widget());
                                     // The dialog is shown only when load returns true; a failed
                                     // load leaves nothing on screen.
                                     if (dlg.load())
                                         ui::execModal(dlg);
                                 });
    shell::Subsystems::setAction(shell::Action::HomePicture,
                                 [](core::Session& session, shell::Workspace& workspace) {
                                     // This dialog gets the whole workspace, because it changes
                                     // the home page's title and picture while it is open.
                                     TFrm_BJSet dlg(session, workspace);
                                     if (dlg.load())
                                         ui::execModal(dlg);
                                 });
    shell::Subsystems::setAction(shell::Action::Backup,
                                 [](core::Session& session, shell::Workspace& workspace) {
                                     // Backup, the database key and the table clearing have no
                                     // load step and open at once.
                                     TFrmdatabak dlg(session, workspace.widget());
                                     ui::execModal(dlg);
                                 });
    // The main window has asked permission 1.
    shell::Subsystems::setAction(shell::Action::DatabaseKey,
                                 [](core::Session& session, shell::Workspace& workspace) {
                                     TFrm_DatabaseKey dlg(session, workspace.widget());
                                     ui::execModal(dlg);
                                 });
    // The main window has asked permission 65.
    shell::Subsystems::setAction(shell::Action::AuditLog,
                                 [](core::Session& session, shell::Workspace& workspace) {
                                     TFrm_AuditLog dlg(session, workspace.widget());
                                     // Like the business settings, the log opens only after its
                                     // first query has been loaded.
                                     if (dlg.load())
                                         ui::execModal(dlg);
                                 });
    // The main window has asked permission 6.
    shell::Subsystems::setAction(shell::Action::ClearTables,
                                 [](core::Session& session, shell::Workspace& workspace) {
                                     TFrmDateDel dlg(session, workspace.widget());
                                     ui::execModal(dlg);
                                 });
}

} // namespace settings
