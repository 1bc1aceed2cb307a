/*
 * Converts edit-field text to numbers and numbers to displayed text. Errors quote the entry
 * through quotedEntry.
 */
#include "core/Numbers.h"

#include <algorithm>

namespace core {

QString quotedEntry(const QString& text) {
    // The text is cut before the control characters are replaced, so a cut text shows
    // kQuotedLength characters and then the ellipsis.
    QString shown = text.size() > kQuotedLength ? text.left(kQuotedLength) + QChar(0x2026) : text;
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QChar::ReplacementCharacter;
    return shown;
}

qlonglong toInteger(const QString& text) {
    bool ok = false;
    // Surrounding blanks are allowed; "12.0", "" and values beyond qlonglong leave ok false.
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' 不是有效的整数").arg(quotedEntry(text)));
    return v;
}

QString formatMoney(Money value) {
    return QStringLiteral("￥") + value.toTwoDecimals();
}

QString stepHundredth(const QString& value, bool up) {
    const Money v = toNumber(value);
    const Money one = Money::fromInteger(1);
    // A value already at a bound is returned as typed, not reformatted.
    if (up ? v >= one : v <= Money())
        return value;
    const Money step = Money::fromUnits(Money::kScale / 100);
    // Rounding after the step puts an off-grid value onto a hundredth. Example: "0.335" stepped up
    // gives 0.345, which rounds to 0.35.
    return formatGeneral(std::clamp((up ? v + step : v - step).roundedToCents(), Money(), one));
}

} // namespace core
