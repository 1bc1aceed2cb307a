#pragma once

#include <QString>
#include <QVariant>

namespace queries {

// The totals under the record and statistics lists.
// A money sum: "￥%.2f", a sum over nothing (null) counting as 0.
QString moneyTotal(const QVariant& sum);
// A count: the general number format, empty for a sum over nothing.
QString countTotal(const QVariant& sum);

} // namespace queries
