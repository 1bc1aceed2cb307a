/*
 * Hides the window instead of closing it, on 退出 or Esc, so it and its list stay for the next
 * reminder pass; other keys get the base handling.
 */
#include "reminders/ReminderWindow.h"

#include <QKeyEvent>

namespace reminders {

ReminderWindow::ReminderWindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {}

void ReminderWindow::BtnExitClick() {
    hide();
}

void ReminderWindow::keyPressEvent(QKeyEvent* e) {
    // Esc leaves, as in every dialog.
    if (e->key() == Qt::Key_Escape) {
        BtnExitClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace reminders
