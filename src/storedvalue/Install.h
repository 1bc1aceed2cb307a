#pragma once

namespace storedvalue {

// Plugs the recharge and points pages into the main window.
void install();

} // namespace storedvalue
