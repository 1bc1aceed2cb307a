/*
 * Owns the three reminder windows of the session and decides when each one is raised. The
 * constructor makes all three and connects the session's dataReplaced signal so that each window
 * drops its rows. reminderPass runs the birthday and event check, then the low-stock check, and
 * each window's tag stops it from being raised a second time. bringUp places a hidden window
 * beside a visible one or centres it, then shows it in front.
 */
#include "reminders/ReminderWindows.h"

#include "core/Clock.h"
#include "core/Permissions.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "reminders/ReminderStore.h"
#include "reminders/TFrm_EventTx.h"
#include "reminders/TFrm_KcTx.h"
#include "reminders/TFrm_SRTx.h"
#include "ui/Screen.h"

namespace reminders {

ReminderWindows::ReminderWindows(core::Session& session, QObject* window)
    : QObject(window)
    , session_(session)
    , birthdays_(std::make_unique<TFrm_SRTx>(session))
    , events_(std::make_unique<TFrm_EventTx>(session))
    , lowStock_(std::make_unique<TFrm_KcTx>(session)) {
    // The connection is tied to this object, so it ends when the main window destroys its child.
    connect(&session, &core::Session::dataReplaced, this, [this] {
        birthdays_->forgetRows();
        events_->forgetRows();
        lowStock_->forgetRows();
    });
}

ReminderWindows::~ReminderWindows() = default;

ReminderWindows* ReminderWindows::of(QObject& window) {
    // Only direct children are searched, so the result is null when none was made for this window.
    return window.findChild<ReminderWindows*>(QString(), Qt::FindDirectChildrenOnly);
}

void ReminderWindows::bringUp(QWidget& window) {
    if (!window.isVisible()) {
        // Another reminder window, when one is up, stays in sight beside this one.
        QWidget* up = nullptr;
        for (QWidget* other :
             std::initializer_list<QWidget*>{birthdays_.get(), events_.get(), lowStock_.get()})
            if (other != &window && other->isVisible())
                up = other;
        if (up)
            ui::cascadeFrom(&window, up);
        else
            ui::centreOnScreen(&window);
        window.show();
        ui::keepOnScreen(&window);
    }
    // Runs for a window that is already visible too, so a minimised one is restored and brought
    // forward.
    window.showNormal();
    window.raise();
    window.activateWindow();
}

void ReminderWindows::reminderPass() {
    birthdayAndEventPass();
    lowStockPass();
}

void ReminderWindows::birthdayAndEventPass() {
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
    // Checked even when no birthday was found, and its own tag keeps the event window from being
    // raised twice.
    if (events_->tag() != ReminderWindow::kRaised && anyOpenEventOn(db, today)) {
        bringUp(*events_);
        events_->setTag(ReminderWindow::kRaised);
        events_->BtnSetClick();
    }
}

void ReminderWindows::lowStockPass() {
    if (lowStock_->tag() == ReminderWindow::kRaised)
        return;
    // Only an operator who manages the goods is told; another one is not asked or refused.
    if (!session_.hasPermission(core::kRightGoods) || !anyGoodsRunningLow(session_.db()))
        return;
    bringUp(*lowStock_);
    lowStock_->setTag(ReminderWindow::kRaised);
    lowStock_->showGoods();
}

} // namespace reminders
