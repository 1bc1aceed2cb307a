#pragma once

#include "core/ListSource.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFrm_SRTx;
}
namespace core {
class TFrm_Main;
}
namespace ui {
class RecordModel;
}

namespace reminders {

// The birthday window: members whose birthday is on a chosen day or in this month. Made once
// after the login; closing only hides it.
class TFrm_SRTx : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_SRTx(core::TFrm_Main& main);
    ~TFrm_SRTx() override;

    // 5 once the reminder pass has opened the window; never reset.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void FormCreate();
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void BtnExitClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

public:
    // The rows no longer belong to the database (a restore or a clearing): the list is emptied.
    void forgetRows();

private:
    // Shows the query's members; false when it found none.
    bool showMembers(const core::ListQuery& query);

    const std::unique_ptr<Ui::TFrm_SRTx> ui;
    core::TFrm_Main& main_;
    ui::RecordModel* model_ = nullptr;
    core::ListQuery shown_;
    int tag_ = 0;
};

} // namespace reminders
