#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmDateDel;
}
namespace core {
class TFrm_Main;
}

namespace settings {

// Empties chosen data tables behind the maintenance access code and a confirmation.
class TFrmDateDel : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDateDel(core::TFrm_Main& main);
    ~TFrmDateDel() override;

    void DealJlBClick();
    void btn3Click();
    void btn1Click();
    void btn2Click();

private:
    const std::unique_ptr<Ui::TFrmDateDel> ui;
    core::TFrm_Main& main_;
};

} // namespace settings
