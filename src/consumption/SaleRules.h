#pragma once

#include "core/Money.h"

#include <QString>

namespace consumption {

// The sums of a sale paid in money: the amount charged, its split into card and cash, the points,
// the change. The forms read the operator's fields into amounts once and show what comes back.

// An amount the operator typed into a sale's field; an empty (or blank) field counts as 0.
// Throws core::ConversionError for a text that is no amount.
core::Money typedAmount(const QString& text);

// The amount charged for an amount due at a discount factor.
core::Money chargedFor(core::Money due, core::Money factor);

// What follows from the amount charged: the points earned, the discount amount (due − charged),
// and the split into the card deduction (the card pays first) and cash.
struct ChargeSplit {
    qlonglong points = 0;
    core::Money discount;
    core::Money card;
    core::Money cash;
};
// balance is the card balance (0 without a member); ratio is money per point (0: no points).
// Nothing charged leaves nothing to pay, whatever the balance.
ChargeSplit splitCharge(core::Money charged, core::Money due, core::Money balance, core::Money ratio,
                        bool memberLoaded);

// Points for an amount charged: whole points, cut toward zero (0.3 per 0.1 gives 3); none when
// the ratio is 0.
qlonglong pointsFor(core::Money charged, core::Money ratio);

// The change: cash + card deduction − amount charged.
core::Money changeFor(core::Money cash, core::Money card, core::Money charged);

// Whether cash and card together cover the amount charged.
bool paymentCovers(core::Money cash, core::Money card, core::Money charged);

// How a sum shows: as the amount it equals shows when it is that amount (the card paying a charge
// typed "5.50" shows "5.50", a cart's 20.00 shows "20.00"), else in the general number format.
QString shownAs(core::Money sum, core::Money amount, const QString& amountShown);

// The hint under a sale's points: how much money earns a point, or that none are given.
QString pointsHint(core::Money ratio);

// The question before a payment is recorded, from the amounts as the operator sees them. A sale
// without a member says so first: the operator may have meant a card.
QString paymentQuestion(const QString& charged, const QString& card, const QString& cash,
                        const QString& change, bool withMember = true);

} // namespace consumption
