#pragma once

namespace consumption {

// Plugs the consumption page, the receipt printer and the template designer into the main window.
void install();

} // namespace consumption
