#pragma once

#include <functional>

class QDialog;

namespace ui {

// Every modal dialog is shown through here, and stays on screen when it grows. Tests install a handler that
// drives the dialog (types, clicks) and closes it, instead of a nested event loop.
int execModal(QDialog& dialog);

using ModalHandler = std::function<void(QDialog&)>;
// nullptr returns to QDialog::exec().
void setModalHandler(ModalHandler handler);

} // namespace ui
