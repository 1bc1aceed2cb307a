#pragma once

#include "consumption/CartStore.h"
#include "consumption/SaleMemberPanel.h"
#include "consumption/TFrm_Xf3SK.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrm_HyXF2;
}

namespace core {
class Session;
}

namespace consumption {

// A sale whose amount follows from the goods bought: goods found by code or barcode or picked,
// priced at the member's discount, gathered in a cart held in memory, and paid in the payment
// window. The checkout writes the member, the DealJlb row "商品结算", its DealMxb lines and the
// stock in one transaction.
class TFrm_HyXF2 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_HyXF2(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_HyXF2() override;

    // FormCreate: reads the guides and the sale settings; false (after the error box) when they
    // cannot be read.
    bool load();

protected:
    void keyPressEvent(QKeyEvent* e) override; // Esc: 放弃购买; F7: goods list; F8: add
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void BtnFindHyClick();
    void BtnOpenListClick();
    void BtnFindSPbmClick();
    void BtnSpListClick();
    void btnUp1UpClick();
    void btnUp1DownClick();
    void btnAddListClick();
    void btnDelRecordClick();
    void DsSpListDataChange();
    void Btn_OKClick();
    void Btn_FqSKClick();
    void BtnLostClick();

private:
    void showMember(const std::optional<SaleMember>& member);
    void showGoods(const SaleGoods& goods);
    void clearGoods();
    void stepDiscount(bool up);
    // Records the confirmed payment with the points read before it; true when the sale is stored
    // and the dialog reset.
    bool recordPayment(const TFrm_Xf3SK::Payment& payment, qlonglong points);
    // The cart's sums to the cent, as its labels show them and as the sale records them.
    CartTotals shownTotals() const;
    void btn_PrintClick(const CartSale& sale, const TFrm_Xf3SK::Payment& payment);

    const std::unique_ptr<Ui::TFrm_HyXF2> ui;
    core::Database& db_;
    QString operatorName_;
    SaleMemberPanel member_;
    SaleSettings settings_;
    QStringList DgyID;
    CartModel* cart_;
    std::optional<SaleGoods> SpID2; // the goods item looked up or picked; none: nothing selected
};

} // namespace consumption
