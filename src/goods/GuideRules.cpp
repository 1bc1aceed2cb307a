/*
 * Steps a commission rate text one hundredth up or down, kept within 0 to 1.
 */
#include "goods/GuideRules.h"

#include "core/Numbers.h"

#include <algorithm>
#include <cmath>

namespace goods {

QString stepRate(const QString& rate, bool up) {
    const double value = core::toNumber(rate);
    // At either bound the text is returned unchanged.
    if (up ? !core::moneyLess(value, 1) : !core::moneyLess(0, value))
        return rate;
    const double stepped = std::round((value + (up ? 0.01 : -0.01)) * 100) / 100;
    return core::formatGeneral(std::clamp(stepped, 0.0, 1.0));
}

} // namespace goods
