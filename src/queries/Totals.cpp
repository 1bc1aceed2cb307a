#include "queries/Totals.h"

#include "core/Numbers.h"

namespace queries {

QString moneyTotal(const QVariant& sum) {
    return core::formatMoney(core::Money::fromStored(sum));
}

QString countTotal(const QVariant& sum) {
    if (sum.isNull())
        return QString();
    // Whole counts as they are; a sum of fractional quantities without its binary noise.
    return sum.typeId() == QMetaType::Double ? core::formatGeneral(core::Money::fromStored(sum))
                                             : sum.toString();
}

QString moneyTotal(core::Money sum) {
    return core::formatMoney(sum);
}

QString countTotal(const std::optional<core::Quantity>& sum) {
    return sum ? core::formatGeneral(*sum) : QString();
}

} // namespace queries
