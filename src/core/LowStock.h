#pragma once

#include "core/Filter.h"

namespace core {

// The goods running low: a reorder level (库存下限) set, above 0, and the stock (库存) at or
// below it. The reminder after the login and the stock statistics list the same goods; an index
// on the level and the stock finds them without reading the other goods.
Filter goodsRunningLow();

} // namespace core
