#pragma once

#include <QString>
#include <stdexcept>

namespace core {

// A text in an edit field that is not a number.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// Digits a number keeps exactly, in edit fields and on screen.
constexpr int kSignificantDigits = 15;

// An entry as a message quotes it: control characters (a pasted NUL would end the text) shown as
// U+FFFD, and a long text cut to its first kQuotedLength characters and "…", so that a pasted page
// still gives a box that fits the screen.
constexpr int kQuotedLength = 30;
QString quotedEntry(const QString& text);

// Plain decimal conversion of an edit field's text ("12", "-3.5", "0.75"). Throws
// ConversionError unless the text is a finite number that keeps all its digits.
double toNumber(const QString& text);
// Whole-number conversion; "12.0" and "" are refused.
qlonglong toInteger(const QString& text);

// Shortest form with at most 15 significant digits, no exponent: 29.304, 150.5, 0.
QString formatGeneral(double value);
QString formatMoney(double value);       // ￥12.50, for totals under lists
QString formatTwoDecimals(double value); // 12.50, cart totals

// A factor or rate one step (0.01) up or down within 0 … 1, in the general number format. Steps
// land on whole hundredths, so a hundred steps from 0 reach exactly 1; a value at a bound stays.
// Throws ConversionError when the text is no number.
QString stepHundredth(const QString& value, bool up);

// Money compares with a tolerance so that computed noise (29.304000000000002) does not count.
constexpr double kMoneyEpsilon = 1e-6;
inline bool moneyLess(double a, double b) {
    return a < b - kMoneyEpsilon;
}
inline bool moneyLessOrEqual(double a, double b) {
    return a <= b + kMoneyEpsilon;
}
inline bool moneyEqual(double a, double b) {
    return a - b < kMoneyEpsilon && b - a < kMoneyEpsilon;
}

} // namespace core
