#pragma once

#include "ui/RecordModel.h"

#include <QVector>

namespace settings {

// The operation log's grid: time, operator, kind, object, description, and the fields before and
// after (also shown in full below the grid).
const QVector<ui::Column>& auditColumns();

namespace auditfields {
inline const QString kBefore = QStringLiteral("变更前");
inline const QString kAfter = QStringLiteral("变更后");
} // namespace auditfields

} // namespace settings
