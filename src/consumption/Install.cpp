#include "consumption/Install.h"

#include "consumption/Receipts.h"
#include "consumption/TFrm_ConsumptionPage.h"
#include "consumption/TFrm_ReportDesigner.h"
#include "consumption/TFrm_SpMxList.h"
#include "core/Subsystems.h"

namespace consumption {

void install() {
    core::Subsystems::setReceiptPrinter(
        [](core::Database& db, ReceiptKind kind, const ReceiptVariables& variables,
           const QVector<ReceiptLine>& lines) { printReceipt(db, kind, variables, lines); });
    core::Subsystems::setTemplateDesigner(&designTemplate);
    core::Subsystems::setSaleLinesViewer(&showSaleLines);
    core::Subsystems::setPage(core::Page::Consumption,
                              [](core::TFrm_Main& main) { return new TFrm_ConsumptionPage(main); });
}

} // namespace consumption
