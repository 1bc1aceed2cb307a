/*
 * Implements Money's arithmetic, parsing and formatting on its 64-bit count of ten-thousandths.
 * Every result that can grow is first computed in __int128 and passed to checked, so the range
 * test against kLimit runs before any narrowing and an out-of-range result throws ConversionError
 * instead of wrapping. Products and cent rounding divide through roundedQuotient, which rounds
 * half away from zero. parse works digit by digit on text, and fromStored chooses a conversion by
 * the variant's type.
 */
#include "core/Money.h"

#include "core/Numbers.h"

#include <QRegularExpression>
#include <cmath>

namespace core {

namespace {

// No reason is given, so reason() stays empty for a text that is no number at all.
ConversionError notANumber(const QString& text) {
    return ConversionError(QStringLiteral("'%1' 不是有效的数值").arg(quotedEntry(text)));
}

// One reason text is shared by both range errors, so the message and reason() always agree.
const QString kRangeReason = QStringLiteral("超出可以记录的范围，最大 99999999999.9999");

// For a computed or stored value there is no entry to quote.
ConversionError outOfRange() {
    return ConversionError(QStringLiteral("数值") + kRangeReason, kRangeReason);
}

ConversionError outOfRange(const QString& text) {
    return ConversionError(QStringLiteral("'%1' 不是有效的数值：").arg(quotedEntry(text)) + kRangeReason,
                           kRangeReason);
}

// Rounds a quotient half away from zero.
__int128 roundedQuotient(__int128 dividend, __int128 divisor) {
    // C++ division truncates toward zero, so rest keeps the dividend's sign; doubling its
    // magnitude and comparing it with the divisor's magnitude finds a half or more. Example:
    // -33250 / 100 gives quotient -332 and rest -50; twice is 100, which reaches 100, and the
    // signs differ, so the result is -333.
    const __int128 quotient = dividend / divisor;
    const __int128 rest = dividend % divisor;
    const __int128 twice = rest < 0 ? -2 * rest : 2 * rest;
    if (twice >= (divisor < 0 ? -divisor : divisor))
        return quotient + ((dividend < 0) != (divisor < 0) ? -1 : 1);
    return quotient;
}

} // namespace

// The test runs on the wide value, so the cast below only ever sees a magnitude of at most kLimit,
// which fits in int64.
Money Money::checked(__int128 units) {
    if (units > kLimit || units < -kLimit)
        throw outOfRange();
    return Money(static_cast<std::int64_t>(units));
}

// Widening before the multiplication keeps a large whole from overflowing int64; anything beyond
// 99 999 999 999 then throws.
Money Money::fromInteger(std::int64_t whole) {
    return checked(__int128(whole) * kScale);
}

Money Money::parse(const QString& text) {
    // ASCII digits only: \\d would also take full-width and other scripts' digits.
    static const QRegularExpression plain(
        QStringLiteral("^\\s*([-+]?)(?:([0-9]+)\\.?([0-9]*)|\\.([0-9]+))\\s*$"));
    // The pattern takes an optional sign and then either digits with an optional point and
    // fraction, or a point followed by digits; a lone "." or an empty text matches neither.
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch())
        throw notANumber(text);
    QString whole = m.captured(2);
    // With no whole digits (".75") the fraction comes from the second alternative's group.
    QString fraction = m.captured(2).isEmpty() ? m.captured(4) : m.captured(3);
    // Leading zeros do not count toward the eleven whole digits, and trailing fraction zeros do
    // not count toward the four places, so "0001.50000" passes.
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A fifth decimal place or a twelfth whole digit would be lost or cannot be kept.
    if (fraction.size() > 4) {
        const QString reason = QStringLiteral("最多4位小数");
        throw ConversionError(QStringLiteral("'%1' 不是有效的数值：").arg(quotedEntry(text)) + reason,
                              reason);
    }
    // Eleven whole digits and four places top out at kLimit, so the int64 arithmetic below cannot
    // overflow; an empty whole part converts to 0.
    if (whole.size() > 11)
        throw outOfRange(text);
    // Padding to four places makes "5" mean 5000 ten-thousandths. Example: "-3.5" gives whole 3
    // and fraction 5000, so units is 35000, negated to -35000.
    fraction = fraction.leftJustified(4, QLatin1Char('0'));
    const std::int64_t units = whole.toLongLong() * kScale + fraction.toLongLong();
    return Money(m.captured(1) == QLatin1String("-") ? -units : units);
}

Money Money::fromStored(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return Money();
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return fromInteger(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The bound is checked before multiplying so that llround gets a value it can represent;
        // the extra 1 only leaves slack, and checked makes the exact test.
        if (!std::isfinite(d) || std::fabs(d) > double(kLimit) / kScale + 1)
            throw outOfRange();
        // Example: 0.100000000000009 × 10000 is about 1000.00000000009, which llround turns into
        // 1000.
        return checked(std::llround(d * kScale));
    }
    default:
        if (value.metaType() == QMetaType::fromType<Money>())
            return value.value<Money>();
        // A null value of any other type reads as zero before text parsing is tried.
        if (value.isNull())
            return Money();
        return parse(value.toString());
    }
}

Money Money::operator+(Money other) const {
    return checked(__int128(units_) + other.units_);
}

Money Money::operator-(Money other) const {
    return checked(__int128(units_) - other.units_);
}

Money Money::times(Money factor) const {
    // Multiplying two unit counts gives eight decimal places, and dividing by kScale brings it
    // back to four. Example: 0.88 × 33.3 is 8800 × 333000 = 2 930 400 000, divided by 10000 this
    // is 293 040, or 29.304.
    return checked(roundedQuotient(__int128(units_) * factor.units_, kScale));
}

Money Money::roundedToCents() const {
    // Dividing by 100 gives whole cents, and multiplying by 100 turns them back into
    // ten-thousandths.
    return checked(roundedQuotient(units_, 100) * 100);
}

std::int64_t Money::wholeTimes(Money per) const {
    // Integer division truncates toward zero. Example: 950000 / 100000 is 9.
    return per.units_ == 0 ? 0 : units_ / per.units_;
}

QString Money::toGeneral() const {
    const std::int64_t magnitude = units_ < 0 ? -units_ : units_;
    QString s = QString::number(magnitude / kScale);
    if (const std::int64_t rest = magnitude % kScale) {
        // The remainder is padded to four digits and then its trailing zeros are cut. Example: 50
        // becomes "0050", then "005".
        QString digits = QStringLiteral("%1").arg(rest, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        s += QLatin1Char('.') + digits;
    }
    return units_ < 0 ? QLatin1Char('-') + s : s;
}

QString Money::toTwoDecimals() const {
    // The sign is taken from the rounded value. Example: -0.004 (-40 units) rounds to 0, so no
    // minus sign is written.
    const Money cents = roundedToCents();
    const std::int64_t magnitude = cents.units_ < 0 ? -cents.units_ : cents.units_;
    const QString s = QStringLiteral("%1.%2")
                          .arg(magnitude / kScale)
                          .arg((magnitude % kScale) / 100, 2, 10, QLatin1Char('0'));
    return cents.units_ < 0 ? QLatin1Char('-') + s : s;
}

} // namespace core
