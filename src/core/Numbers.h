#pragma once

#include "core/Money.h"

#include <QString>
#include <stdexcept>

namespace core {

// A text in an edit field that is not a number. The reason says why a text that looks like one is
// refused (too many decimal places, out of range); it is empty for a text that is no number.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message, const QString& reason = {})
        : std::runtime_error(message.toStdString())
        , reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

// An entry as a message quotes it: control characters (a pasted NUL would end the text) shown as
// U+FFFD, and a long text cut to its first kQuotedLength characters and "…", so that a pasted page
// still gives a box that fits the screen.
constexpr int kQuotedLength = 30;
QString quotedEntry(const QString& text);

// Plain decimal conversion of an edit field's text ("12", "-3.5", "0.75") into an exact decimal.
// Throws ConversionError unless the text is a number of at most four decimal places in range.
inline Money toNumber(const QString& text) {
    return Money::parse(text);
}
// Whole-number conversion; "12.0" and "" are refused.
qlonglong toInteger(const QString& text);

// Shortest form, no exponent: 29.304, 150.5, 0.
inline QString formatGeneral(Money value) {
    return value.toGeneral();
}
QString formatMoney(Money value);               // ￥12.50, for totals under lists
inline QString formatTwoDecimals(Money value) { // 12.50, cart totals
    return value.toTwoDecimals();
}

// A factor or rate one step (0.01) up or down within 0 … 1, in the general number format. Steps
// land on whole hundredths, so a hundred steps from 0 reach exactly 1; a value at a bound stays.
// Throws ConversionError when the text is no number.
QString stepHundredth(const QString& value, bool up);

} // namespace core
