#pragma once

#include "core/Receipt.h"
#include "settings/BusinessStore.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrm_UserInfo;
}

namespace settings {

// The business settings dialog: the shop's identity, the receipt header, the points rates, what
// the operator may change while settling a sale, and the receipt template designer.
class TFrm_UserInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_UserInfo(core::Database& db, QWidget* parent = nullptr);
    ~TFrm_UserInfo() override;

    // Fills the fields from the settings; false (after the error box) when they cannot be read.
    bool load();

private slots:
    void BtnSave_Base_InfoClick();
    void Spbtn2UpClick();
    void Spbtn2DownClick();
    void btn1UpClick();
    void btn1DownClick();

private:
    void design(core::ReceiptKind kind);

    const std::unique_ptr<Ui::TFrm_UserInfo> ui;
    core::Database& db_;
    core::Money moneyPerPoint_;
    core::Money pointValue_;
};

} // namespace settings
