#pragma once

#include <QWidget>

namespace reminders {

// A reminder window that lives for the whole run: 退出 and Esc only hide it, and its tag tells
// whether the reminder pass has opened it.
class ReminderWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRaised = 5; // the tag once the pass has opened the window; never reset

    ReminderWindow();

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void BtnExitClick();
    // The rows no longer belong to the database (a restore or a clearing): the list is emptied.
    virtual void forgetRows() = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int tag_ = 0;
};

} // namespace reminders
