/*
 * Registers the consumption subsystem with the shell: the receipt printer, the template designer,
 * the sale-lines viewer, and a factory that builds the consumption page.
 */
#include "consumption/Install.h"

#include "consumption/Receipts.h"
#include "consumption/TFrm_ConsumptionPage.h"
#include "consumption/TFrm_ReportDesigner.h"
#include "consumption/TFrm_SpMxList.h"
#include "core/Session.h"
#include "shell/Subsystems.h"

namespace consumption {

void install() {
    // The printer is registered as a lambda that forwards its four arguments to printReceipt.
    shell::Subsystems::setReceiptPrinter(
        [](core::Database& db, ReceiptKind kind, const ReceiptVariables& variables,
           const QVector<ReceiptLine>& lines) { printReceipt(db, kind, variables, lines); });
    shell::Subsystems::setTemplateDesigner(&designTemplate);
    shell::Subsystems::setSaleLinesViewer(&showSaleLines);
    // The shell calls this factory with a session and a workspace; it returns a new
    // TFrm_ConsumptionPage built from them.
    shell::Subsystems::setPage(shell::Page::Consumption,
                               [](core::Session& session, shell::Workspace& workspace) {
                                   return new TFrm_ConsumptionPage(session, workspace);
                               });
}

} // namespace consumption
