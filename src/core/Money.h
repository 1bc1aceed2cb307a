#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

namespace core {

// An exact decimal amount: balances, prices, charges, totals, rates and their products.
//
// Four decimal places, because that is what a discount factor or a rate of two places gives on
// a price of two places (0.88 × 33.3 = 29.304, shown and stored as is), so products are exact
// and only a product of two four-place values is ever rounded. Held as a 64-bit count of
// ten-thousandths: the range is capped at kLimit (fifteen digits, a numeric(15,4) column), so
// every value also survives a trip through a REAL column of the file (a double keeps fifteen
// significant digits) and comes back exactly when read with fromStored.
//
// Quantities, stock, prepaid uses and points are decimals of the same kind (0.5 kg, 1.25 uses):
// they use this type under the name Quantity.
class Money {
public:
    static constexpr std::int64_t kScale = 10000;
    // The largest magnitude, 99 999 999 999.9999, in ten-thousandths.
    static constexpr std::int64_t kLimit = 999'999'999'999'999;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static Money fromInteger(std::int64_t whole);

    // The value of an edit field's text ("12", "-3.5", ".75", "2.", "+0"), digit by digit with no
    // binary detour. Throws ConversionError for anything else, for more than four decimal places
    // that are not zeros, and beyond kLimit: such a text would otherwise become another amount.
    static Money parse(const QString& text);
    // A value as the database hands it back: NULL is 0, an integer is exact, a REAL is rounded
    // to four places (half away from zero), so binary noise a file holds (0.100000000000009)
    // reads as the amount meant. A text is parsed as typed text. Throws ConversionError for a
    // value that is no amount.
    static Money fromStored(const QVariant& value);

    constexpr std::int64_t units() const { return units_; }
    // The nearest double, for what can only take one (a chart's coordinates, a spreadsheet
    // cell, a REAL column); never computed with.
    double toDouble() const { return double(units_) / kScale; }
    // The value to bind to a statement: the engine writes it as exactly as its column allows.
    QVariant toVariant() const { return QVariant::fromValue(*this); }

    constexpr bool isZero() const { return units_ == 0; }
    constexpr bool isNegative() const { return units_ < 0; }

    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator-() const { return Money(-units_); }
    Money& operator+=(Money other) { return *this = *this + other; }
    Money& operator-=(Money other) { return *this = *this - other; }
    constexpr auto operator<=>(const Money&) const = default;

    // The product, rounded half away from zero to four places: an amount times a factor or a
    // rate, a price times a quantity.
    Money times(Money factor) const;
    // Rounded half away from zero to whole cents (3.325 → 3.33, −3.325 → −3.33).
    Money roundedToCents() const;
    // How many whole times per fits in this amount, cut toward zero (95 per 10 → 9, −95 → −9);
    // 0 when per is 0.
    std::int64_t wholeTimes(Money per) const;

    // Shortest form: "29.304", "150.5", "0", "-12.25".
    QString toGeneral() const;
    // Rounded to the cent, half away from zero: "12.50", "3.33"; never "-0.00".
    QString toTwoDecimals() const;

private:
    explicit constexpr Money(std::int64_t units)
        : units_(units) {}
    static Money checked(__int128 units);

    std::int64_t units_ = 0;
};

// A count that may hold a fraction: quantity, stock, prepaid uses, points.
using Quantity = Money;

} // namespace core

Q_DECLARE_METATYPE(core::Money)
