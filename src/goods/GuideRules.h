#pragma once

#include <QString>

namespace goods {

// The commission rate one step (0.01) up or down within 0 … 1, in the general number format.
// Steps land on whole hundredths, so that a hundred steps from 0 reach exactly 1 rather than
// 0.9999999999999999. Throws ConversionError when rate is no number.
QString stepRate(const QString& rate, bool up);

} // namespace goods
