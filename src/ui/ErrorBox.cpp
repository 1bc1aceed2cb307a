#include "ui/ErrorBox.h"

#include "ui/Messages.h"

namespace ui {

void showError(const std::exception& error) {
    message(appTitle(), QString::fromUtf8(error.what()), Icon::Error);
}

void guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        showError(e);
    }
}

} // namespace ui
