#pragma once

class QWidget;

namespace ui {

// Every placement keeps the window's frame inside the available area of its screen (the screen
// less the task bar), moving it back in where the rule would put part of it outside.

// Moves a window (frame included) to the middle of the available area of its screen.
void centreOnScreen(QWidget* window);

// Moves a window (frame included) to the middle of another window's frame, so that what it opens
// from stands around it; to the middle of the screen when that window is not shown.
void centreOnWindow(QWidget* window, const QWidget* over);

// Places a window one title bar down and to the right of another one's frame, so that both
// title bars can be seen and clicked; centred on the screen when that one is not shown.
void cascadeFrom(QWidget* window, const QWidget* previous);

// Makes a window (frame included) no larger than the available area and moves it inside.
void fitToAvailable(QWidget* window);

// Shows a main window centred on its screen, or maximized when it would not fit there with a
// window manager's frame: a 1366 × 768 screen with a task bar must show all of it, status bar
// included. The frame is not known before the window is shown, so room for one is assumed. A
// window shown maximized is first made to fit, so that it still fits when it is restored.
void showFitted(QWidget* window);

// Keeps a window wholly on its screen from now on: whenever it grows (an edit panel shown) or is
// restored from maximized, it is made to fit and moved back inside the available area.
void keepOnScreen(QWidget* window);

} // namespace ui
