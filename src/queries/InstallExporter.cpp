/*
 * Registers one shared ListExport as the program's list exporter, so every export goes through
 * that one instance and its one-at-a-time guard.
 */
#include "queries/Install.h"
#include "queries/ListExport.h"
#include "shell/Subsystems.h"

namespace queries {

void installExporter() {
    auto exporter = std::make_shared<ListExport>();
    shell::Subsystems::setListExporter(
        [exporter](const ui::RecordModel& shown, std::unique_ptr<core::ListSource> rows, QWidget* parent) {
            exporter->run(shown, std::move(rows), parent);
        });
}

} // namespace queries
