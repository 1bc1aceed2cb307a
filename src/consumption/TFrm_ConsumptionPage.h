#pragma once

#include "shell/Subsystems.h"

namespace core {
class Session;
}

namespace consumption {

// The consumption page: three large buttons, one per way of selling, each behind its permission.
class TFrm_ConsumptionPage : public shell::PageContent {
    Q_OBJECT
public:
    explicit TFrm_ConsumptionPage(core::Session& session, QWidget* parent = nullptr);

private slots:
    void BtnXFfs1Click();
    void BtnXfFs2Click();
    void BtnXFFs3Click();

private:
    core::Session& session_;
};

} // namespace consumption
