#pragma once

#include "core/ListSource.h"
#include "reminders/ReminderWindow.h"

#include <memory>

namespace Ui {
class TFrm_SRTx;
}
namespace core {
class Session;
}
namespace ui {
class RecordModel;
}

namespace reminders {

// The birthday window: members whose birthday is on a chosen day or in this month. Made once
// after the login; closing only hides it.
class TFrm_SRTx : public ReminderWindow {
    Q_OBJECT
public:
    explicit TFrm_SRTx(core::Session& session);
    ~TFrm_SRTx() override;

    void FormCreate();
    void btn1Click();
    void btn2Click();
    void btn3Click();

    void forgetRows() override;

private:
    // Shows the query's members; false when it found none.
    bool showMembers(const core::ListQuery& query);

    const std::unique_ptr<Ui::TFrm_SRTx> ui;
    core::Session& session_;
    ui::RecordModel* model_ = nullptr;
    core::ListQuery shown_;
};

} // namespace reminders
