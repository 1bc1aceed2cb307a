#pragma once

#include "core/ListSource.h"

#include <memory>

namespace queries {

// A small list already read whole (a statistics result shown with RecordModel::setRecords) as a
// list the exporter reads a page at a time. It keeps its own order: such a grid is not ordered
// by a click on a title.
std::unique_ptr<core::ListSource> recordRows(core::RecordSet rows);

} // namespace queries
