/*
 * Gives the filter for goods whose stock sits at or below a positive reorder level.
 */
#include "core/LowStock.h"

namespace core {

Filter goodsRunningLow() {
    const QString level = QStringLiteral("Spb.库存下限");
    return Filter::above(level, 0) && Filter::atMostColumn(QStringLiteral("Spb.库存"), level);
}

} // namespace core
