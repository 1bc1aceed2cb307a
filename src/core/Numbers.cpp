#include "core/Numbers.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace core {

namespace {

// Digits from the first to the last non-zero one: what a double must hold to give the text back.
int significantDigits(const QString& digits) {
    int first = -1;
    int last = -1;
    for (int i = 0; i < digits.size(); ++i) {
        if (digits.at(i) >= QLatin1Char('1') && digits.at(i) <= QLatin1Char('9')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

} // namespace

QString quotedEntry(const QString& text) {
    QString shown = text.size() > kQuotedLength ? text.left(kQuotedLength) + QChar(0x2026) : text;
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QChar::ReplacementCharacter;
    return shown;
}

double toNumber(const QString& text) {
    // ASCII digits only: \\d would also take full-width and other scripts' digits.
    static const QRegularExpression plain(QStringLiteral("^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    const auto refuse = [&text] {
        return ConversionError(QStringLiteral("'%1' 不是有效的数值").arg(quotedEntry(text)));
    };
    if (!plain.match(text).hasMatch())
        throw refuse();
    // More than 15 significant digits, or a value beyond the range of a double, would silently
    // become another number (infinity, zero, or a rounded one): refuse it instead.
    QString digits = text.trimmed();
    digits.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('+'));
    const int significant = significantDigits(digits);
    if (significant > kSignificantDigits)
        throw refuse();
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || (significant > 0 && std::fpclassify(value) != FP_NORMAL))
        throw refuse();
    return value;
}

qlonglong toInteger(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' 不是有效的整数").arg(quotedEntry(text)));
    return v;
}

QString formatGeneral(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    QString s = QString::number(value, 'g', kSignificantDigits);
    if (s.contains(QLatin1Char('e'))) {
        // Very small or very large values: write them out in full instead of an exponent.
        const int digits = 14 - static_cast<int>(std::floor(std::log10(std::fabs(value))));
        s = QString::number(value, 'f', std::clamp(digits, 0, 30));
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString formatMoney(double value) {
    return QStringLiteral("￥") + formatTwoDecimals(value);
}

QString formatTwoDecimals(double value) {
    const QString s = QString::number(value, 'f', 2);
    return s == QLatin1String("-0.00") ? QStringLiteral("0.00") : s;
}

QString stepHundredth(const QString& value, bool up) {
    const double v = toNumber(value);
    if (up ? !moneyLess(v, 1) : !moneyLess(0, v))
        return value;
    return formatGeneral(std::clamp(std::round((v + (up ? 0.01 : -0.01)) * 100) / 100, 0.0, 1.0));
}

} // namespace core
