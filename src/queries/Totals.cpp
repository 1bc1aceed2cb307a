#include "queries/Totals.h"

#include "core/Numbers.h"

namespace queries {

QString moneyTotal(const QVariant& sum) {
    return core::formatMoney(sum.isNull() ? 0.0 : sum.toDouble());
}

QString countTotal(const QVariant& sum) {
    return sum.isNull() ? QString() : core::formatGeneral(sum.toDouble());
}

} // namespace queries
