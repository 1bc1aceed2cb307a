/*
 * Implements a fixed-point decimal number and a key-driven calculator built on it. CalcNumber
 * keeps a signed 128-bit count of units of 10^-kPlaces, and each operation returns nullopt instead
 * of a value of 10^15 or more in magnitude. Calculator holds the display text, an accumulator, a
 * pending operator, a memory and the typing_ and error_ flags. press() dispatches one key and
 * reads the current operand back by parsing the display; apply() combines the accumulator and the
 * display under the pending operator. An overflow or division by zero puts an error text on the
 * display and sets error_, and the next key clears everything before it is handled.
 */
#include "shell/Calculator.h"

#include <QRegularExpression>

namespace shell {

namespace {

constexpr __int128 pow10(int n) {
    __int128 v = 1;
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}

// One unit is 10^-kPlaces, so 1.5 is stored as 15 followed by kPlaces-1 zeros.
constexpr __int128 kScale = pow10(CalcNumber::kPlaces);
// Fifteen whole digits, as many as the display shows.
constexpr __int128 kLimit = pow10(15) * kScale;

// a / b rounded half away from zero.
__int128 divideRounded(__int128 a, __int128 b) {
    const bool negative = (a < 0) != (b < 0);
    const __int128 ua = a < 0 ? -a : a;
    const __int128 ub = b < 0 ? -b : b;
    __int128 q = ua / ub;
    // Example: 7/2 gives q 3 and remainder 1; since 1*2 >= 2, q becomes 4. -7/2 gives -4.
    if ((ua % ub) * 2 >= ub)
        ++q;
    return negative ? -q : q;
}

} // namespace

std::optional<CalcNumber> CalcNumber::checked(__int128 units) {
    if (units >= kLimit || units <= -kLimit)
        return std::nullopt;
    CalcNumber n;
    n.units_ = units;
    return n;
}

std::optional<CalcNumber> CalcNumber::parse(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = form.match(text);
    // Rejects text with no digits at all, such as an empty string, "-" or "."; "5." and ".5" pass.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    // Extra decimals are refused rather than rounded, and so are more than 15 whole digits, which
    // also keeps the digit loop below from overflowing.
    if (fraction.size() > kPlaces || whole.size() > 15)
        return std::nullopt;
    __int128 units = 0;
    for (const QChar c : whole)
        units = units * 10 + c.digitValue();
    // Missing decimals are padded with zeros: whole "12" with fraction "5" gives 125 followed by
    // kPlaces-1 zeros.
    for (int i = 0; i < kPlaces; ++i)
        units = units * 10 + (i < fraction.size() ? fraction.at(i).digitValue() : 0);
    return checked(m.captured(1) == QLatin1String("-") ? -units : units);
}

std::optional<CalcNumber> CalcNumber::plus(CalcNumber other) const {
    return checked(units_ + other.units_);
}

std::optional<CalcNumber> CalcNumber::minus(CalcNumber other) const {
    return checked(units_ - other.units_);
}

std::optional<CalcNumber> CalcNumber::times(CalcNumber other) const {
    // (aw + af)(bw + bf) in whole parts and fractions of a unit: no partial product of two numbers
    // in range overflows unless the result is out of range too.
    const bool negative = (units_ < 0) != (other.units_ < 0);
    const __int128 a = units_ < 0 ? -units_ : units_;
    const __int128 b = other.units_ < 0 ? -other.units_ : other.units_;
    const __int128 aw = a / kScale, af = a % kScale, bw = b / kScale, bf = b % kScale;
    __int128 wholes = 0;
    // aw*bw is the whole-part product alone; if it is 10^15 or more, the result is out of range
    // whatever the fractional terms add.
    if (__builtin_mul_overflow(aw, bw, &wholes) || wholes >= kLimit / kScale)
        return std::nullopt;
    // af*bf is in units squared, so it is divided by kScale with rounding; the cross terms aw*bf
    // and af*bw are already in units.
    const __int128 units = wholes * kScale + aw * bf + af * bw + divideRounded(af * bf, kScale);
    return checked(negative ? -units : units);
}

std::optional<CalcNumber> CalcNumber::dividedBy(CalcNumber other) const {
    if (other.units_ == 0)
        return std::nullopt;
    // Long division, one decimal place at a time: the remainder stays below the divisor, so
    // nothing overflows however large the numbers are.
    const bool negative = (units_ < 0) != (other.units_ < 0);
    const __int128 u = units_ < 0 ? -units_ : units_;
    const __int128 v = other.units_ < 0 ? -other.units_ : other.units_;
    __int128 q = u / v;
    __int128 rest = u % v;
    // A whole quotient of 10^15 or more is out of range, and stopping here keeps q*10 in the loop
    // small.
    if (q >= kLimit / kScale)
        return std::nullopt;
    for (int i = 0; i < kPlaces; ++i) {
        rest *= 10;
        q = q * 10 + rest / v;
        rest %= v;
    }
    // The last place is rounded half up on the magnitude by the final remainder, so halves go away
    // from zero once the sign is applied.
    if (rest * 2 >= v)
        ++q;
    return checked(negative ? -q : q);
}

QString CalcNumber::toText() const {
    const bool negative = units_ < 0;
    __int128 u = negative ? -units_ : units_;
    QString fraction;
    for (int i = 0; i < kPlaces; ++i) {
        // Exactly kPlaces digits are taken for the fraction first; trailing zeros are chopped
        // later, so 2.50 shows as 2.5 and 3.00 as 3.
        fraction.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    }
    QString whole;
    // The do-while makes a whole part of zero still produce "0".
    do {
        whole.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    } while (u > 0);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    return negative ? QLatin1Char('-') + text : text;
}

QString Calculator::tooLargeText() {
    return QStringLiteral("数字太大");
}

QString Calculator::divisionByZeroText() {
    return QStringLiteral("除数不能为零");
}

bool Calculator::isClear() const {
    return !error_ && !typing_ && pending_.isNull() && display_ == QLatin1String("0") &&
           accumulator_.isZero();
}

CalcNumber Calculator::current() const {
    // Display text that does not parse, such as an error message, counts as zero.
    return CalcNumber::parse(display_).value_or(CalcNumber());
}

void Calculator::clear() {
    display_ = QStringLiteral("0");
    accumulator_ = CalcNumber();
    pending_ = QChar();
    typing_ = false;
    error_ = false;
}

void Calculator::showResult(const std::optional<CalcNumber>& value) {
    typing_ = false;
    if (value) {
        display_ = value->toText();
        return;
    }
    // On failure the display is left to the caller, which writes the error text; the pending
    // operator and the accumulator are dropped.
    error_ = true;
    pending_ = QChar();
    accumulator_ = CalcNumber();
}

bool Calculator::apply() {
    const CalcNumber b = current();
    std::optional<CalcNumber> r;
    switch (pending_.unicode()) {
    case u'+':
        r = accumulator_.plus(b);
        break;
    case u'-':
        r = accumulator_.minus(b);
        break;
    case u'*':
        r = accumulator_.times(b);
        break;
    case u'/':
        // Division by zero is caught before dividedBy so that the display can say why; dividedBy
        // alone would give only nullopt.
        if (b.isZero()) {
            showResult(std::nullopt);
            display_ = divisionByZeroText();
            return false;
        }
        r = accumulator_.dividedBy(b);
        break;
    default:
        // With no pending operator the display's own value is the result, which also normalises
        // it, for example "7.50" to "7.5".
        r = b;
    }
    showResult(r);
    if (!r) {
        display_ = tooLargeText();
        return false;
    }
    return true;
}

void Calculator::typeDigit(const QString& digit) {
    // The first digit after a result or an operator starts a fresh number from "0".
    if (!typing_) {
        display_ = QStringLiteral("0");
        typing_ = true;
    }
    if (digit == QLatin1String(".")) {
        if (!display_.contains(QLatin1Char('.')))
            display_ += digit;
        return;
    }
    // A lone leading 0 is replaced, so typing 0 then 5 shows 5, not 05.
    const QString next = display_ == QLatin1String("0") ? digit : display_ + digit;
    // More digits than the number can hold are not taken, as on a pocket calculator.
    if (CalcNumber::parse(next))
        display_ = next;
}

void Calculator::chooseOperator(QChar op) {
    // A second operator key in a row only changes the operation.
    if (typing_ || pending_.isNull()) {
        // Chained operations have no precedence: 2 + 3 * first evaluates 2+3 to 5, then waits with
        // * pending.
        if (!pending_.isNull() && !apply())
            return;
        accumulator_ = current();
    }
    pending_ = op;
    typing_ = false;
}

void Calculator::equals() {
    if (pending_.isNull()) {
        typing_ = false;
        return;
    }
    // After a successful equals the accumulator is reset; after a failure apply has already reset
    // it.
    if (apply())
        accumulator_ = CalcNumber();
    pending_ = QChar();
}

void Calculator::percent() {
    // Percent alone divides by 100; after + or - it takes that percent of the accumulator, so 200
    // + 10 % shows 20, and = then gives 220.
    const CalcNumber hundred = *CalcNumber::parse(QStringLiteral("100"));
    std::optional<CalcNumber> value = current().dividedBy(hundred);
    if (value && (pending_ == QLatin1Char('+') || pending_ == QLatin1Char('-')))
        value = accumulator_.times(*value);
    showResult(value);
    if (!value)
        display_ = tooLargeText();
}

void Calculator::press(const QString& key) {
    if (key == QLatin1String("C")) {
        clear();
        return;
    }
    if (error_)
        clear();
    if (key.size() == 1 && (key.at(0).isDigit() || key == QLatin1String("."))) {
        typeDigit(key);
    } else if (key == QLatin1String("+") || key == QLatin1String("-") || key == QLatin1String("*") ||
               key == QLatin1String("/")) {
        chooseOperator(key.at(0));
    } else if (key == QLatin1String("=")) {
        equals();
    } else if (key == QLatin1String("%")) {
        percent();
    } else if (key == QLatin1String("Back")) {
        // Backspace edits only a number being typed, never a result. Deleting the last digit, or
        // leaving only a sign, shows 0.
        if (typing_) {
            display_.chop(1);
            if (display_.isEmpty() || display_ == QLatin1String("-"))
                display_ = QStringLiteral("0");
        }
    } else if (key == QLatin1String("MC")) {
        memory_ = CalcNumber();
    } else if (key == QLatin1String("MR")) {
        display_ = memory_.toText();
        typing_ = false;
    } else if (key == QLatin1String("M+") || key == QLatin1String("M-")) {
        const std::optional<CalcNumber> m =
            key == QLatin1String("M+") ? memory_.plus(current()) : memory_.minus(current());
        // A memory sum out of range is dropped without an error, and memory keeps its old value.
        if (m)
            memory_ = *m;
        typing_ = false;
    }
}

void Calculator::pressAll(const QString& keys) {
    for (int i = 0; i < keys.size(); ++i) {
        // M followed by another character is sent as one key, as in "M+". A final lone M is sent
        // alone and matches no key, though it still clears an error.
        if (keys.at(i) == QLatin1Char('M') && i + 1 < keys.size()) {
            press(QStringLiteral("M") + keys.at(++i));
        } else {
            press(QString(keys.at(i)));
        }
    }
}

} // namespace shell
