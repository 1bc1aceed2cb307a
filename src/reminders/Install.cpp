#include "reminders/Install.h"

#include "core/Subsystems.h"
#include "core/TFrm_Main.h"
#include "reminders/ReminderWindows.h"
#include "reminders/TFrm_EventTx.h"
#include "reminders/TFrm_SRTx.h"

namespace reminders {

void install() {
    core::Subsystems::setAfterLogin([](core::TFrm_Main& main) { new ReminderWindows(main); });
    core::Subsystems::setOnShown([](core::TFrm_Main& main) {
        if (ReminderWindows* windows = ReminderWindows::of(main))
            windows->reminderPass();
    });
    // The main window has asked permission 21 or 22 before it runs these.
    core::Subsystems::setAction(core::Action::BirthdayWindow, [](core::TFrm_Main& main) {
        if (ReminderWindows* windows = ReminderWindows::of(main))
            ReminderWindows::bringUp(windows->birthdays());
    });
    core::Subsystems::setAction(core::Action::EventWindow, [](core::TFrm_Main& main) {
        if (ReminderWindows* windows = ReminderWindows::of(main))
            ReminderWindows::bringUp(windows->events());
    });
}

} // namespace reminders
