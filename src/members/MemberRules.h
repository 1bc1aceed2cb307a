#pragma once

#include "core/Money.h"

#include <QString>
#include <QStringList>

namespace members {

// The category every shop has; it cannot be renamed or deleted and never gives a discount.
inline const QString kDefaultCategory = QStringLiteral("普通会员");

// Stored card states: valid, and reported lost (which locks the card for sales).
inline const QString kStateValid = QStringLiteral("Y");
inline const QString kStateLost = QStringLiteral("L");

// What the member list shows for a stored state; anything unknown shows nothing.
QString statusText(const QString& state);

// The texts of the member form's choice lists.
QStringList sexChoices();
QStringList idTypeChoices();
QStringList monthChoices(); // "", "01" ... "12"
QStringList dayChoices();   // "", "01" ... "31"

// A birthday is month and day together, or nothing at all.
enum class BirthdayProblem { None, DayMissing, MonthMissing };
BirthdayProblem birthdayProblem(const QString& month, const QString& day);
// "MMDD", or empty when neither is chosen.
QString birthdayText(const QString& month, const QString& day);
QString birthdayMessage(BirthdayProblem problem);

// A category's price factor as typed. Throws core::ConversionError when the text is not a number,
// so that the operator sees what was wrong with it.
bool isValidRate(const QString& text);

// The label beside the category choice: "0.75 折", or "不打折" for the default category.
QString discountText(const QString& category, core::Money rate);

// Messages the member operations show.
QString createdMessage(const QString& card);
QString editedMessage(const QString& card);
QString deleteQuestion(const QString& card);
// The same question for a member whose accounts are not empty: what would be lost comes first.
QString deleteQuestion(const QString& card, core::Money balance, core::Quantity uses, core::Quantity points);
QString lossQuestion(const QString& card);
QString lossDoneMessage(const QString& card);
QString cancelLossQuestion(const QString& card);
QString cancelLossDoneMessage(const QString& card);
QString replacedMessage(const QString& newCard);
// A member that was listed but has been deleted meanwhile.
QString memberGoneMessage(const QString& card);

} // namespace members
