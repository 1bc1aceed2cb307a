#pragma once

#include <QDateTime>

namespace core {

// The one source of the current time, so that tests can fix it.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static void set(const QDateTime& fixed); // an invalid value returns to the real clock
};

QString formatDateTime(const QDateTime& t); // 2024-03-05 14:07:09
QString formatDate(const QDate& d);         // 2024-03-05

} // namespace core
