#include "queries/Install.h"

namespace queries {

void install() {
    installExporter();
    installRecordPages();
    installStatisticsPages();
}

} // namespace queries
