#pragma once

// The columns of the operators dialog's grid, here rather than in the form, which names no column.

#include "ui/RecordModel.h"

#include <QVector>

namespace shell {

// The operators dialog's list.
QVector<ui::Column> operatorColumns();

} // namespace shell
