#pragma once

#include "core/Money.h"

#include <QString>

namespace consumption {

// The sums of a sale by amount as the operator types: every value is the text its field shows
// (general number format), computed from the texts of the other fields.

// The amount charged for an amount due at a discount factor; "0" when nothing is due.
QString chargedFor(const QString& due, const QString& factor);

// What follows from the amount charged: the points earned, the discount amount, and the split
// into the card deduction (the card pays first) and cash.
struct ChargeSplit {
    QString points = QStringLiteral("0");
    QString discount = QStringLiteral("0");
    QString card = QStringLiteral("0");
    QString cash = QStringLiteral("0");
};
// balance is the card balance ("0" without a member); ratio is money per point ("0": no points).
ChargeSplit splitCharge(const QString& charged, const QString& due, const QString& balance,
                        const QString& ratio, bool memberLoaded);

// Points for an amount charged: whole points, cut toward zero (0.3 per 0.1 gives 3); none when
// the ratio is 0.
qlonglong pointsFor(core::Money charged, core::Money ratio);

// The change: cash + card deduction − amount charged; empty texts count as 0.
QString changeFor(const QString& cash, const QString& card, const QString& charged);

// Whether cash and card together cover the amount charged.
bool paymentCovers(const QString& cash, const QString& card, const QString& charged);

// The hint under a sale's points: how much money earns a point, or that none are given ("0").
QString pointsHint(const QString& ratio);

// The question before a payment is recorded, from the amounts as the operator sees them. A sale
// without a member says so first: the operator may have meant a card.
QString paymentQuestion(const QString& charged, const QString& card, const QString& cash,
                        const QString& change, bool withMember = true);

} // namespace consumption
