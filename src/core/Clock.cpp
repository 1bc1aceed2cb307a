/*
 * Keeps an optional fixed time in a function-local static: now returns it while it is valid and
 * the system's local time otherwise, and the formatters produce fixed date and time texts.
 */
#include "core/Clock.h"

namespace core {

namespace {
QDateTime& fixedTime() {
    static QDateTime t;
    return t;
}
} // namespace

QDateTime Clock::now() {
    return fixedTime().isValid() ? fixedTime() : QDateTime::currentDateTime();
}

void Clock::set(const QDateTime& fixed) {
    fixedTime() = fixed;
}

QString formatDateTime(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString formatDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace core
