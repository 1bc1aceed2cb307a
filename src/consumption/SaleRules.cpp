#include "consumption/SaleRules.h"

#include "core/Numbers.h"

#include <cmath>

namespace consumption {

namespace {

bool nothing(const QString& text) {
    return text.trimmed().isEmpty() || text == QLatin1String("0");
}

double numberOr0(const QString& text) {
    return text.trimmed().isEmpty() ? 0 : core::toNumber(text);
}

} // namespace

QString chargedFor(const QString& due, const QString& factor) {
    if (nothing(due))
        return QStringLiteral("0");
    return core::formatGeneral(core::toNumber(factor) * core::toNumber(due));
}

qlonglong pointsFor(double charged, double ratio) {
    if (ratio == 0)
        return 0;
    const double points = charged / ratio;
    // Toward zero, with the noise of binary fractions taken off first.
    return static_cast<qlonglong>(points < 0 ? std::ceil(points - 1e-9) : std::floor(points + 1e-9));
}

ChargeSplit splitCharge(const QString& charged, const QString& due, const QString& balance,
                        const QString& ratio, bool memberLoaded) {
    ChargeSplit s;
    if (memberLoaded && ratio != QLatin1String("0") && !nothing(charged))
        s.points = QString::number(pointsFor(core::toNumber(charged), core::toNumber(ratio)));
    if (nothing(charged)) {
        s.discount = due;
        return s;
    }
    const double amount = core::toNumber(charged);
    const double onCard = numberOr0(balance);
    // The card pays first; what it cannot cover is cash.
    if (core::moneyLessOrEqual(amount, onCard)) {
        s.card = charged;
    } else {
        s.card = balance.trimmed().isEmpty() ? QStringLiteral("0") : balance;
        s.cash = core::formatGeneral(amount - onCard);
    }
    s.discount =
        due.isEmpty() ? QStringLiteral("-") + charged : core::formatGeneral(core::toNumber(due) - amount);
    return s;
}

QString changeFor(const QString& cash, const QString& card, const QString& charged) {
    const double change = numberOr0(cash) + numberOr0(card) - numberOr0(charged);
    // Within the noise of binary fractions there is no change to give.
    return core::formatGeneral(core::moneyEqual(change, 0) ? 0 : change);
}

bool paymentCovers(const QString& cash, const QString& card, const QString& charged) {
    return core::moneyLessOrEqual(numberOr0(charged), numberOr0(cash) + numberOr0(card));
}

QString pointsHint(const QString& ratio) {
    return ratio != QLatin1String("0")
               ? QStringLiteral("提示:会员持卡消费每") + ratio + QStringLiteral("元,获得1个积分。")
               : QStringLiteral("提示：本系统没有设置会员消费积分。");
}

QString paymentQuestion(const QString& charged, const QString& card, const QString& cash,
                        const QString& change) {
    return QStringLiteral("消费信息：\r实收金额：") + charged + QStringLiteral("元\r扣除卡内金额：") + card +
           QStringLiteral("元\r实收现金：") + cash + QStringLiteral("元\r找零金额：") + change +
           QStringLiteral("元\r\r请确认以上消费信息，确定要支付请点[是]，放弃支付请点[否]");
}

} // namespace consumption
