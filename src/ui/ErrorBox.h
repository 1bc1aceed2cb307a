#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace ui {

// The application's general error box: the error's own text, error icon.
void showError(const std::exception& error);
// The same box for an outcome a form reports as an error (a row deleted meanwhile).
void showError(const QString& text);

// Runs one handler's work; an error it does not handle itself ends it and is shown in the
// general error box (Qt's event loop must never see an exception).
void guarded(const std::function<void()>& work);
// The same for an operation of owner's window: its message boxes stand over that window.
void guarded(QWidget* owner, const std::function<void()>& work);

} // namespace ui
