#pragma once

#include "shell/Subsystems.h"

namespace core {
class Session;
}

namespace consumption {

// The consumption page: three large buttons, one per way of selling, each behind its permission,
// and the close of the operator's shift (交班结算, which asks its own).
class TFrm_ConsumptionPage : public shell::PageContent {
    Q_OBJECT
public:
    TFrm_ConsumptionPage(core::Session& session, shell::Workspace& workspace, QWidget* parent = nullptr);

private slots:
    void BtnXFfs1Click();
    void BtnXfFs2Click();
    void BtnXFFs3Click();
    void BtnShiftCloseClick();

private:
    core::Session& session_;
    shell::Workspace& workspace_;
};

} // namespace consumption
