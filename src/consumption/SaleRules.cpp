/*
 * Computes a money sale's sums as plain functions of core::Money, with no database or widgets. A
 * form turns text into amounts with typedAmount, applies the factor with chargedFor and splits the
 * result with splitCharge. It then checks the payment with paymentCovers and changeFor and words
 * it with shownAs and paymentQuestion.
 */
#include "consumption/SaleRules.h"

#include "consumption/SaleStore.h"
#include "core/Numbers.h"

#include <algorithm>

namespace consumption {

core::Money typedAmount(const QString& text) {
    return text.trimmed().isEmpty() ? core::Money() : core::toNumber(text);
}

core::Money chargedFor(core::Money due, core::Money factor) {
    return due.times(factor);
}

qlonglong pointsFor(core::Money charged, core::Money ratio) {
    return charged.wholeTimes(ratio);
}

ChargeSplit splitCharge(core::Money charged, core::Money due, core::Money balance, core::Money ratio,
                        bool memberLoaded) {
    ChargeSplit s;
    if (memberLoaded)
        s.points = pointsFor(charged, ratio);
    // The discount is set before the early return: due 20 at factor 0 charges 0 and gives discount
    // 20.
    s.discount = due - charged;
    if (charged.isZero())
        return s;
    // The card pays first; what it cannot cover is cash.
    s.card = std::min(charged, balance);
    // Charged 30 against balance 12 gives card 12 and cash 18; against balance 50, card 30 and
    // cash 0.
    s.cash = charged - s.card;
    return s;
}

core::Money changeFor(core::Money cash, core::Money card, core::Money charged) {
    // Cash 50, card 12 and charged 30 give change 32; a negative result is a shortfall, which
    // paymentCovers tests.
    return cash + card - charged;
}

bool paymentCovers(core::Money cash, core::Money card, core::Money charged) {
    return charged <= cash + card;
}

QString shownAs(core::Money sum, core::Money amount, const QString& amountShown) {
    // The typed text is reused only when it is not blank, so "5.50" keeps its two decimals;
    // otherwise formatGeneral decides.
    return sum == amount && !amountShown.trimmed().isEmpty() ? amountShown : core::formatGeneral(sum);
}

QString pointsHint(core::Money ratio) {
    return !ratio.isZero() ? QStringLiteral("提示:会员持卡消费每") + core::formatGeneral(ratio) +
                                 QStringLiteral("元,获得1个积分。")
                           : QStringLiteral("提示：本系统没有设置会员消费积分。");
}

QString paymentQuestion(const QString& charged, const QString& card, const QString& cash,
                        const QString& change, bool withMember) {
    // The lines are separated by '\r', and the kNoCardSale line is put first only when there is no
    // member.
    return QStringLiteral("消费信息：\r") + (withMember ? QString() : kNoCardSale + QLatin1Char('\r')) +
           QStringLiteral("实收金额：") + charged + QStringLiteral("元\r扣除卡内金额：") + card +
           QStringLiteral("元\r实收现金：") + cash + QStringLiteral("元\r找零金额：") + change +
           QStringLiteral("元\r\r请确认以上消费信息，确定要支付请点[是]，放弃支付请点[否]");
}

} // namespace consumption
