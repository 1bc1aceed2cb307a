/*
 * Registers each query part with the main window, then the member statement dialog. That dialog is
 * shown modally only when its load() succeeds.
 */
#include "queries/Install.h"

#include "queries/TFrm_Statement.h"
#include "shell/Subsystems.h"
#include "ui/Modal.h"

namespace queries {

void install() {
    installExporter();
    installRecordPages();
    installStatisticsPages();
    installShifts();
    // shell::showMemberStatement has asked right 64.
    shell::Subsystems::setMemberStatement([](core::Session& session, const QString& card, QWidget* parent) {
        TFrm_Statement dlg(session, card, parent);
        if (dlg.load())
            ui::execModal(dlg);
    });
}

} // namespace queries
