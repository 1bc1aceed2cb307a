#include "ui/Modal.h"

#include "ui/Screen.h"

#include <QDialog>

namespace ui {

namespace {
ModalHandler& handler() {
    static ModalHandler h;
    return h;
}
} // namespace

int execModal(QDialog& dialog) {
    keepOnScreen(&dialog);
    if (!handler())
        return dialog.exec();
    // A copy, so that a handler may replace itself while it runs.
    ModalHandler h = handler();
    dialog.setModal(true);
    dialog.show();
    h(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

void setModalHandler(ModalHandler h) {
    handler() = std::move(h);
}

} // namespace ui
