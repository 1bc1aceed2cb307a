/*
 * Shows errors in the application's message box, and runs handlers so that a std::exception they
 * throw is caught and shown, with an OperationOwner for owner held while the work runs.
 */
#include "ui/ErrorBox.h"

#include "ui/Messages.h"

namespace ui {

void showError(const std::exception& error) {
    showError(QString::fromUtf8(error.what()));
}

void showError(const QString& text) {
    message(appTitle(), text, Icon::Error);
}

void guarded(QWidget* owner, const std::function<void()>& work) {
    const OperationOwner scope(owner);
    guarded(work);
}

void guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        showError(e);
    }
}

} // namespace ui
