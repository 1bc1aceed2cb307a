#pragma once

// The columns of the member windows' grids and the fields those windows read from a row, here
// rather than in the forms, which name no column.

#include "ui/RecordModel.h"

#include <QString>
#include <QVector>

namespace members {

// The fields the member forms read from a row of their lists.
namespace columns {
inline const QString kCard = QStringLiteral("会员卡号");
} // namespace columns

// The member page's list, which its export writes as shown.
QVector<ui::Column> memberPageColumns();
// The list of the member picker.
QVector<ui::Column> memberPickerColumns();
// The member categories with their discount as shown.
QVector<ui::Column> memberCategoryColumns();

} // namespace members
