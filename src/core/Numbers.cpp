#include "core/Numbers.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace core {

double toNumber(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!plain.match(text).hasMatch())
        throw ConversionError(QStringLiteral("'%1' 不是有效的数值").arg(text));
    return text.trimmed().toDouble();
}

qlonglong toInteger(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' 不是有效的整数").arg(text));
    return v;
}

QString formatGeneral(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    QString s = QString::number(value, 'g', 15);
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

} // namespace core
