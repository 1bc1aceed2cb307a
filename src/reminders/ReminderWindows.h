#pragma once

#include <QObject>
#include <memory>

namespace core {
class Session;
}

namespace reminders {

class TFrm_SRTx;
class TFrm_EventTx;
class TFrm_KcTx;

// The birthday, event and low-stock windows of one run, made after the login and gone with the
// main window, and the reminder pass that raises them.
class ReminderWindows : public QObject {
    Q_OBJECT
public:
    // Made as a child of window, the main window.
    ReminderWindows(core::Session& session, QObject* window);
    ~ReminderWindows() override;

    static ReminderWindows* of(QObject& window);

    TFrm_SRTx& birthdays() { return *birthdays_; }
    TFrm_EventTx& events() { return *events_; }
    TFrm_KcTx& lowStock() { return *lowStock_; }

    // Shows one of the windows not modal, in front; when another one is up already, it opens
    // cascaded from it, so that both can be seen.
    void bringUp(QWidget& window);

    // Today's birthdays open the birthday window, then today's open events the event window,
    // each once in the run; once the birthday window was opened so, neither is raised again.
    // Goods running low open the low-stock window once in the run, for an operator with right 5.
    void reminderPass();

private:
    void birthdayAndEventPass();
    void lowStockPass();

    core::Session& session_;
    std::unique_ptr<TFrm_SRTx> birthdays_;
    std::unique_ptr<TFrm_EventTx> events_;
    std::unique_ptr<TFrm_KcTx> lowStock_;
};

} // namespace reminders
