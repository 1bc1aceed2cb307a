#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmDateDel;
}
namespace core {
class Session;
}

namespace settings {

// Empties chosen data tables behind the maintenance access code and a confirmation.
class TFrmDateDel : public QDialog {
    Q_OBJECT
public:
    TFrmDateDel(core::Session& session, QWidget* parent);
    ~TFrmDateDel() override;

    void DealJlBClick();
    void btn3Click();
    void btn1Click();
    void btn2Click();

private:
    const std::unique_ptr<Ui::TFrmDateDel> ui;
    core::Session& session_;
};

} // namespace settings
