#pragma once

#include <QString>
#include <optional>

namespace shell {

// An exact decimal for the desk calculator: twelve decimal places held in 128 bits, so that
// 0.1 + 0.2 is 0.3 and sums of prices come out as on paper. Division rounds to the twelfth
// place, half away from zero. Magnitudes stay below 10^15 (fifteen whole digits).
class CalcNumber {
public:
    static constexpr int kPlaces = 12;

    CalcNumber() = default;
    // "12", "-3.5", ".75", "2."; nothing for other texts or more than twelve decimal places.
    static std::optional<CalcNumber> parse(const QString& text);

    // Each is empty when the result would be too large, or for a division by zero.
    std::optional<CalcNumber> plus(CalcNumber other) const;
    std::optional<CalcNumber> minus(CalcNumber other) const;
    std::optional<CalcNumber> times(CalcNumber other) const;
    std::optional<CalcNumber> dividedBy(CalcNumber other) const;

    bool isZero() const { return units_ == 0; }
    // Shortest form, no exponent: "0.3", "-12", "0.333333333333".
    QString toText() const;
    bool operator==(const CalcNumber& other) const { return units_ == other.units_; }

private:
    static std::optional<CalcNumber> checked(__int128 units);
    __int128 units_ = 0;
};

// What a desk calculator does with its keys: immediate execution (2 + 3 × 4 = 20, as on the
// counter's pocket calculator), % of the first number for + and − (200 + 5 % = 210) and a
// hundredth for × and ÷ (80 × 5 % = 4), a memory (MC, MR, M+, M−), C and Backspace.
class Calculator {
public:
    // One key: "0"…"9", ".", "+", "-", "*", "/", "%", "=", "C", "Back", "MC", "MR", "M+", "M-".
    void press(const QString& key);
    // Each character of keys in turn ("M" followed by C, R, + or - is one memory key).
    void pressAll(const QString& keys);

    // What the display shows: the number being typed, a result or an error message.
    QString display() const { return display_; }
    bool hasError() const { return error_; }
    bool hasMemory() const { return !memory_.isZero(); }
    // The state when nothing was typed since the last C: Esc then leaves the window.
    bool isClear() const;

    static QString tooLargeText();
    static QString divisionByZeroText();

private:
    void typeDigit(const QString& digit);
    void chooseOperator(QChar op);
    void equals();
    void percent();
    void clear();
    CalcNumber current() const;
    bool apply(); // the pending operation on accumulator and display; false on an error
    void showResult(const std::optional<CalcNumber>& value);

    QString display_ = QStringLiteral("0");
    CalcNumber accumulator_;
    QChar pending_;       // + - * / or none
    bool typing_ = false; // the display is a number being typed
    bool error_ = false;
    CalcNumber memory_;
};

} // namespace shell
