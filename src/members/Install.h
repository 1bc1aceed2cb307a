#pragma once

namespace members {

// Plugs the member page and the new-member dialog into the main window.
void install();

} // namespace members
