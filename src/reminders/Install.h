#pragma once

namespace reminders {

// Plugs the birthday and event windows and the reminder pass into the main window.
void install();

} // namespace reminders
