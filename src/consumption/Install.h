#pragma once

namespace consumption {

// Plugs the receipt printer (and later the sale dialogs) into the main window.
void install();

} // namespace consumption
