#include "reminders/ReminderWindows.h"

#include "core/Clock.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "reminders/ReminderStore.h"
#include "reminders/TFrm_EventTx.h"
#include "reminders/TFrm_SRTx.h"
#include "ui/Screen.h"

namespace reminders {

ReminderWindows::ReminderWindows(core::Session& session, QObject* window)
    : QObject(window)
    , session_(session)
    , birthdays_(std::make_unique<TFrm_SRTx>(session))
    , events_(std::make_unique<TFrm_EventTx>(session)) {
    connect(&session, &core::Session::dataReplaced, this, [this] {
        birthdays_->forgetRows();
        events_->forgetRows();
    });
}

ReminderWindows::~ReminderWindows() = default;

ReminderWindows* ReminderWindows::of(QObject& window) {
    return window.findChild<ReminderWindows*>(QString(), Qt::FindDirectChildrenOnly);
}

void ReminderWindows::bringUp(QWidget& window) {
    if (!window.isVisible()) {
        // The other reminder window, when it is up, stays in sight beside this one.
        QWidget& other = &window == birthdays_.get() ? static_cast<QWidget&>(*events_)
                                                     : static_cast<QWidget&>(*birthdays_);
        if (other.isVisible())
            ui::cascadeFrom(&window, &other);
        else
            ui::centreOnScreen(&window);
        window.show();
        ui::keepOnScreen(&window);
    }
    window.showNormal();
    window.raise();
    window.activateWindow();
}

void ReminderWindows::reminderPass() {
    if (birthdays_->tag() == ReminderWindow::kRaised)
        return;
    const QDate today = core::Clock::today();
    core::Database& db = session_.db();
    if (anyBirthday(db, birthdayKeys(today.month(), today.day(), today.year()))) {
        bringUp(*birthdays_);
        birthdays_->setTag(ReminderWindow::kRaised);
        // Today's birthdays, even if the day lists were changed since the window was made.
        birthdays_->FormCreate();
        birthdays_->btn1Click();
    }
    if (events_->tag() != ReminderWindow::kRaised && anyOpenEventOn(db, today)) {
        bringUp(*events_);
        events_->setTag(ReminderWindow::kRaised);
        events_->BtnSetClick();
    }
}

} // namespace reminders
