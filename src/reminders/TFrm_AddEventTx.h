#pragma once

#include "reminders/ReminderStore.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFrm_AddEventTx;
}

namespace reminders {

// New or changed event. The event window hands over how the event is written, so that the row
// lands in the list it shows.
class TFrm_AddEventTx : public QDialog {
    Q_OBJECT
public:
    // False when nothing was saved (the owner has said why): the dialog stays open.
    using Save = std::function<bool(const Event&)>;

    // mode 0 = add, 1 = edit.
    TFrm_AddEventTx(int mode, Save save, QWidget* parent = nullptr);
    ~TFrm_AddEventTx() override;

    void fill(const Event& event);

    void BtnAddClick();
    void BtnExitClick();

private:
    const std::unique_ptr<Ui::TFrm_AddEventTx> ui;
    int mode_;
    Save save_;
};

} // namespace reminders
