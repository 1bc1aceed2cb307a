#include "consumption/SaleRules.h"

#include "consumption/SaleStore.h"
#include "core/Numbers.h"

namespace consumption {

namespace {

bool nothing(const QString& text) {
    return text.trimmed().isEmpty() || text == QLatin1String("0");
}

core::Money numberOr0(const QString& text) {
    return text.trimmed().isEmpty() ? core::Money() : core::toNumber(text);
}

} // namespace

QString chargedFor(const QString& due, const QString& factor) {
    if (nothing(due))
        return QStringLiteral("0");
    return core::formatGeneral(core::toNumber(due).times(core::toNumber(factor)));
}

qlonglong pointsFor(core::Money charged, core::Money ratio) {
    return charged.wholeTimes(ratio);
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
    const core::Money amount = core::toNumber(charged);
    const core::Money onCard = numberOr0(balance);
    // The card pays first; what it cannot cover is cash.
    if (amount <= onCard) {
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
    return core::formatGeneral(numberOr0(cash) + numberOr0(card) - numberOr0(charged));
}

bool paymentCovers(const QString& cash, const QString& card, const QString& charged) {
    return numberOr0(charged) <= numberOr0(cash) + numberOr0(card);
}

QString pointsHint(const QString& ratio) {
    return ratio != QLatin1String("0")
               ? QStringLiteral("提示:会员持卡消费每") + ratio + QStringLiteral("元,获得1个积分。")
               : QStringLiteral("提示：本系统没有设置会员消费积分。");
}

QString paymentQuestion(const QString& charged, const QString& card, const QString& cash,
                        const QString& change, bool withMember) {
    return QStringLiteral("消费信息：\r") + (withMember ? QString() : kNoCardSale + QLatin1Char('\r')) +
           QStringLiteral("实收金额：") + charged + QStringLiteral("元\r扣除卡内金额：") + card +
           QStringLiteral("元\r实收现金：") + cash + QStringLiteral("元\r找零金额：") + change +
           QStringLiteral("元\r\r请确认以上消费信息，确定要支付请点[是]，放弃支付请点[否]");
}

} // namespace consumption
