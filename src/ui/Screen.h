#pragma once

class QWidget;

namespace ui {

// Moves a window (frame included) to the middle of the available area of its screen.
void centreOnScreen(QWidget* window);

// Shows a main window centred on its screen, or maximized when it would not fit there with a
// window manager's frame: a 1366 × 768 screen with a task bar must show all of it, status bar
// included. The frame is not known before the window is shown, so room for one is assumed.
void showFitted(QWidget* window);

// Keeps a window wholly on its screen from now on: whenever it grows (an edit panel shown),
// it is moved back inside the available area.
void keepOnScreen(QWidget* window);

} // namespace ui
