/*
 * Registers the reminder hooks with the shell. After login, a ReminderWindows is created with the
 * workspace widget as its parent, and each later hook finds it again through ReminderWindows::of.
 * When the workspace is shown, a reminder pass runs, and the two actions bring up the birthday
 * window or the event window. A hook that finds no ReminderWindows does nothing.
 */
#include "reminders/Install.h"

#include "core/Session.h"
#include "reminders/ReminderWindows.h"
#include "reminders/TFrm_EventTx.h"
#include "reminders/TFrm_SRTx.h"
#include "shell/Subsystems.h"

namespace reminders {

void install() {
    shell::Subsystems::setAfterLogin([](core::Session& session, shell::Workspace& workspace) {
        new ReminderWindows(session, workspace.widget());
    });
    shell::Subsystems::setOnShown([](core::Session&, shell::Workspace& workspace) {
        if (ReminderWindows* windows = ReminderWindows::of(*workspace.widget()))
            windows->reminderPass();
    });
    // The main window has asked permission 21 or 22 before it runs these.
    shell::Subsystems::setAction(shell::Action::BirthdayWindow,
                                 [](core::Session&, shell::Workspace& workspace) {
                                     if (ReminderWindows* windows = ReminderWindows::of(*workspace.widget()))
                                         windows->bringUp(windows->birthdays());
                                 });
    shell::Subsystems::setAction(shell::Action::EventWindow, [](core::Session&, shell::Workspace& workspace) {
        if (ReminderWindows* windows = ReminderWindows::of(*workspace.widget()))
            windows->bringUp(windows->events());
    });
}

} // namespace reminders
