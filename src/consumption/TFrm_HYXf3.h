#pragma once

#include "consumption/SaleMemberPanel.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrm_HYXf3;
}

namespace core {
class Session;
}

namespace consumption {

// A sale paid with prepaid uses: the member's uses go down, points are added by hand, and one
// DealJlb row "次数结算" with no amounts is written. A member is required.
class TFrm_HYXf3 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_HYXf3(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_HYXf3() override;

    // Reads the guide list; false (after the error box) when it cannot be read.
    bool load();

protected:
    void keyPressEvent(QKeyEvent* e) override; // Esc: 重新刷卡
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void BtnFindHyClick();
    void BtnOpenListClick();
    void Btn_OKClick();
    void Btn_SKClick();
    void Btn_CSHClick();
    void btn_PrintClick(const QString& usesLeft);
    void HDJfExit();

private:
    // A whole number of at least min from the field; false after telling the operator.
    bool readWhole(QWidget* field, const QString& text, int min, const QString& message, int& value);

    const std::unique_ptr<Ui::TFrm_HYXf3> ui;
    core::Database& db_;
    QString operatorName_;
    SaleMemberPanel member_;
    QStringList DgyID;
};

} // namespace consumption
