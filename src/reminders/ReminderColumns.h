#pragma once

// The columns of the reminder windows' grids, here rather than in the forms, which name no column.

#include "ui/RecordModel.h"

#include <QVector>

namespace reminders {

QVector<ui::Column> eventColumns();
// The members whose birthday is near, which its export writes as shown.
QVector<ui::Column> birthdayColumns();
// The goods running low.
QVector<ui::Column> lowStockColumns();

} // namespace reminders
