#pragma once

#include "core/Subsystems.h"

namespace core {
class TFrm_Main;
}

namespace consumption {

// The consumption page: three large buttons, one per way of selling, each behind its permission.
class TFrm_ConsumptionPage : public core::PageContent {
    Q_OBJECT
public:
    explicit TFrm_ConsumptionPage(core::TFrm_Main& main, QWidget* parent = nullptr);

private slots:
    void BtnXFfs1Click();
    void BtnXfFs2Click();
    void BtnXFFs3Click();

private:
    core::TFrm_Main& main_;
};

} // namespace consumption
