#pragma once

#include "core/ListSource.h"
#include "reminders/ReminderWindow.h"

#include <QVector>
#include <memory>
#include <optional>

namespace Ui {
class TFrm_EventTx;
}
namespace core {
class Session;
}
namespace ui {
class RecordModel;
}

namespace reminders {

struct Event;

// The event window: dated reminders by state, by date or all, and their upkeep. Made once after
// the login; closing only hides it.
class TFrm_EventTx : public ReminderWindow {
    Q_OBJECT
public:
    explicit TFrm_EventTx(core::Session& session);
    ~TFrm_EventTx() override;

    void FormCreate();
    void BtnListAll_HyClick();
    void Btn_JFDhCx2Click();
    void TxStateChange();
    void BtnSetClick();
    void BtnAdd_HyClick();
    void BtnEdit_HyClick();
    void Btndel_HyClick();

    void forgetRows() override;

private:
    // A list operation: the rows as query selects them.
    void list(const core::ListQuery& query);
    // The same list again, keeping the rows added or changed since in sight, and the current row.
    void reload(std::optional<qlonglong> current);
    std::optional<qlonglong> currentKey() const;

    const std::unique_ptr<Ui::TFrm_EventTx> ui;
    core::Session& session_;
    ui::RecordModel* model_ = nullptr;
    std::optional<core::ListQuery> shown_;
    QVector<qlonglong> keptInSight_;
};

} // namespace reminders
