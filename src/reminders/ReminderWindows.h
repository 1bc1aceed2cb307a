#pragma once

#include <QObject>
#include <memory>

namespace core {
class Session;
}

namespace reminders {

class TFrm_SRTx;
class TFrm_EventTx;

// The birthday and event windows of one run, made after the login and gone with the main
// window, and the reminder pass that raises them.
class ReminderWindows : public QObject {
    Q_OBJECT
public:
    // Made as a child of window, the main window.
    ReminderWindows(core::Session& session, QObject* window);
    ~ReminderWindows() override;

    static ReminderWindows* of(QObject& window);

    TFrm_SRTx& birthdays() { return *birthdays_; }
    TFrm_EventTx& events() { return *events_; }

    // Shows one of the two windows not modal, in front; when the other one is up already, it
    // opens cascaded from it, so that both can be seen.
    void bringUp(QWidget& window);

    // Today's birthdays open the birthday window, then today's open events the event window,
    // each once in the run; once the birthday window was opened so, nothing more is raised.
    void reminderPass();

private:
    core::Session& session_;
    std::unique_ptr<TFrm_SRTx> birthdays_;
    std::unique_ptr<TFrm_EventTx> events_;
};

} // namespace reminders
