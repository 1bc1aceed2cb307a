#pragma once

#include "reminders/ReminderWindow.h"

#include <memory>

namespace Ui {
class TFrm_KcTx;
}
namespace core {
class Session;
}
namespace ui {
class RecordModel;
}

namespace reminders {

// The low-stock window: the goods whose stock is at or below their reorder level, for an
// operator who manages goods (right 5). Made once after the login; closing only hides it.
class TFrm_KcTx : public ReminderWindow {
    Q_OBJECT
public:
    explicit TFrm_KcTx(core::Session& session);
    ~TFrm_KcTx() override;

    // Lists the goods running low now; false when there are none. The caller has asked right 5.
    bool showGoods();
    void BtnRefreshClick();

    void forgetRows() override;

private:
    const std::unique_ptr<Ui::TFrm_KcTx> ui;
    core::Session& session_;
    ui::RecordModel* model_ = nullptr;
};

} // namespace reminders
