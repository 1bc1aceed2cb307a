#pragma once

#include "shell/Subsystems.h"

#include <memory>

class QLabel;
class QLineEdit;

namespace Ui {
class TFrm_RechargePage;
}
namespace core {
class Database;
class Session;
} // namespace core

namespace storedvalue {

// The recharge page: finds a member and adds money, prepaid uses and points to the card in one
// step (negative amounts take them off), with a preview of the accounts after it.
class TFrm_RechargePage : public shell::PageContent {
    Q_OBJECT
public:
    explicit TFrm_RechargePage(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_RechargePage() override;

    void activate() override; // opening the page: reset, the operator shown

private slots:
    void BtnFindHyClick();
    void AddJeKeyUp();
    void AddTimesKeyUp();
    void AddBounsKeyUp();
    void BtnHYCzClick();
    void BtnSet2Click();
    void btn_CzPrintClick();

private:
    core::Database& db();
    // The entries and the recharge button work only while a member is on the page.
    void setMemberLoaded(bool loaded);
    void previewAfter(QLineEdit* entry, QLabel* before, QLabel* after);

    const std::unique_ptr<Ui::TFrm_RechargePage> ui;
    core::Session& session_;
};

} // namespace storedvalue
