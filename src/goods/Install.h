#pragma once

namespace goods {

// Plugs the goods page and the shopping guides dialog into the main window.
void install();

} // namespace goods
