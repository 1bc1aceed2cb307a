#pragma once

#include "core/Subsystems.h"

#include <memory>

namespace Ui {
class TFrm_PointsPage;
}
namespace core {
class Database;
class TFrm_Main;
} // namespace core

namespace storedvalue {

// The points page: finds a member and converts the member's whole points into card balance at
// the rate of the business settings.
class TFrm_PointsPage : public core::PageContent {
    Q_OBJECT
public:
    explicit TFrm_PointsPage(core::TFrm_Main& main, QWidget* parent = nullptr);
    ~TFrm_PointsPage() override;

    void activate() override; // the page's reset, each time it is opened

private slots:
    void BtnFindHY2Click();
    void BtnSetJFDHClick();
    void BtnBounsToMoneyClick();

private:
    core::Database& db();

    const std::unique_ptr<Ui::TFrm_PointsPage> ui;
    core::TFrm_Main& main_;
};

} // namespace storedvalue
