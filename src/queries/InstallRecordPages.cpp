#include "queries/Install.h"

namespace queries {

void installRecordPages() {}

} // namespace queries
