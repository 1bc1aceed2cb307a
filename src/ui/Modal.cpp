#include "ui/Modal.h"

#include "ui/FieldWidths.h"
#include "ui/Screen.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace ui {

namespace {
ModalHandler& handler() {
    static ModalHandler h;
    return h;
}

bool canTakeFocus(const QWidget* w, const QWidget* window) {
    return w && w->window() == window && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

// Back to the window the dialog stood over and to the field the operator works in there: the one
// that window focused last (a handler may have moved it, to the card field after a sale), else
// the one that had the focus before. A window manager does not always do this by itself: after
// a dialog closes from inside its own handler no window may be active, and the next scanned
// card would go nowhere.
void giveFocusBack(const QDialog& dialog, const QPointer<QWidget>& before) {
    QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (!owner && before)
        owner = before->window();
    if (!owner || owner == &dialog || !owner->isVisible())
        return;
    owner->activateWindow();
    QWidget* target = owner->focusWidget();
    if (!canTakeFocus(target, owner))
        target = before;
    if (canTakeFocus(target, owner))
        target->setFocus(Qt::ActiveWindowFocusReason);
}
} // namespace

int execModal(QDialog& dialog) {
    fitFieldsToText(&dialog);
    keepOnScreen(&dialog);
    const QPointer<QWidget> before = QApplication::focusWidget();
    if (!handler()) {
        const int result = dialog.exec();
        giveFocusBack(dialog, before);
        return result;
    }
    // A copy, so that a handler may replace itself while it runs.
    ModalHandler h = handler();
    dialog.setModal(true);
    dialog.show();
    h(dialog);
    if (dialog.isVisible())
        dialog.reject();
    giveFocusBack(dialog, before);
    return dialog.result();
}

void setModalHandler(ModalHandler h) {
    handler() = std::move(h);
}

} // namespace ui
