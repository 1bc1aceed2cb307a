#pragma once

#include "consumption/SaleMemberPanel.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrm_HyXF1;
}

namespace core {
class Session;
}

namespace consumption {

// A sale whose amount due the operator types: the member's category discount gives the amount
// charged, the card balance pays first and cash the rest, the member earns points, and one DealJlb
// row "手工结算" is written. Without a member the sale is booked as "无卡会员消费".
class TFrm_HyXF1 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_HyXF1(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_HyXF1() override;

    // FormCreate: reads the guides and the sale settings; false (after the error box) when they
    // cannot be read.
    bool load();

protected:
    void keyPressEvent(QKeyEvent* e) override; // Esc: 重新刷卡
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void BtnFindHyClick();
    void BtnOpenListClick();
    void btnBtnYsjeClick();
    void SSJeChange();
    void SsXJChange();
    void btnUp1UpClick();
    void btnUp1DownClick();
    void Btn_OKClick();
    void Btn_SKClick();
    void btn_CSHClick();

private:
    void showMember(const std::optional<SaleMember>& member);
    // Every sum at "0": nothing due, or a fresh sale.
    void showNoSums();
    // The card deduction and its text in KIDJe, always set together.
    void setCard(core::Money card, const QString& shown);
    void stepDiscount(bool up);
    // The numbers of the sale, checked before anything is asked or written.
    bool readSale(AmountSale& sale);
    void btn_PrintClick(const AmountSale& sale);

    const std::unique_ptr<Ui::TFrm_HyXF1> ui;
    core::Database& db_;
    QString operatorName_;
    SaleMemberPanel member_;
    SaleSettings settings_;
    core::Money card_; // the card deduction KIDJe shows
    QStringList DgyID;
};

} // namespace consumption
