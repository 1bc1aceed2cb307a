#pragma once

class QWidget;

namespace ui {

// Moves a window (frame included) to the middle of the available area of its screen.
void centreOnScreen(QWidget* window);

// Shrinks a window, and its minimum size, to the available area of its screen where it is
// larger, then centres it: a 1366 × 768 screen with a task bar must show all of it.
void fitToScreen(QWidget* window);

// Keeps a window wholly on its screen from now on: whenever it grows (an edit panel shown),
// it is moved back inside the available area.
void keepOnScreen(QWidget* window);

} // namespace ui
