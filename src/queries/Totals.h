#pragma once

#include "core/Money.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace queries {

// The totals under the record and statistics lists.
// A money sum: "￥%.2f", a sum over nothing (null) counting as 0.
QString moneyTotal(const QVariant& sum);
// A count: the general number format, empty for a sum over nothing.
QString countTotal(const QVariant& sum);
// The same for sums already read.
QString moneyTotal(core::Money sum);
QString countTotal(const std::optional<core::Quantity>& sum);

} // namespace queries
