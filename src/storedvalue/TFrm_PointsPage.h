#pragma once

#include "shell/Subsystems.h"

#include <memory>

namespace Ui {
class TFrm_PointsPage;
}
namespace core {
class Database;
class Session;
} // namespace core

namespace storedvalue {

// The points page: finds a member and converts the member's whole points into card balance at
// the rate of the business settings.
class TFrm_PointsPage : public shell::PageContent {
    Q_OBJECT
public:
    explicit TFrm_PointsPage(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_PointsPage() override;

    void activate() override; // the page's reset, each time it is opened

private slots:
    void BtnFindHY2Click();
    void BtnSetJFDHClick();
    void BtnBounsToMoneyClick();

private:
    core::Database& db();

    const std::unique_ptr<Ui::TFrm_PointsPage> ui;
    core::Session& session_;
};

} // namespace storedvalue
