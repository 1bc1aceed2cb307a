#pragma once

#include "core/ListSource.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace core {
class Database;
}

namespace settings {

// Which rows of the operation log the viewer lists: the days from and to (both included), and
// where given, one operator (by number) and one kind (a code of core::auditKinds()).
struct AuditFilter {
    QDate from;
    QDate to;
    QString operatorNumber;
    QString kind;
};

// The rows of the log that pass filter, newest first, a page at a time; each carries its kind's
// name in 类别名称. Served by the log's indexes whatever its length.
std::unique_ptr<core::ListSource> auditList(core::Database& db, const AuditFilter& filter);

// The operators to filter by: number and name, in number order.
struct AuditOperator {
    QString number;
    QString name;
};
QVector<AuditOperator> auditOperators(core::Database& db);

} // namespace settings
