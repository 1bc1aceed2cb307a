#include "queries/Install.h"

namespace queries {

void installExporter() {}

} // namespace queries
