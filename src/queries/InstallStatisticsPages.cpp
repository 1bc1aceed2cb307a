#include "queries/Install.h"

namespace queries {

void installStatisticsPages() {}

} // namespace queries
