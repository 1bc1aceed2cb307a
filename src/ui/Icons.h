#pragma once

#include <QIcon>

namespace ui {

// One of the program's icons (resources/icons/<name>.svg). Drawn from the vector file at the
// size and scale asked, so it is sharp on any screen; a name without a file gives a null icon.
QIcon icon(const char* name);

} // namespace ui
