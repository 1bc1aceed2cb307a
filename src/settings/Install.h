#pragma once

namespace settings {

// Plugs the business settings dialog into the main window.
void install();

} // namespace settings
