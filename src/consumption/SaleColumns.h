#pragma once

// The columns of the sale windows' grids, here rather than in the forms, which name no column.

#include "ui/RecordModel.h"

#include <QVector>

namespace consumption {

// The goods picker's list.
QVector<ui::Column> goodsPickerColumns();
// The goods lines of one cart sale.
QVector<ui::Column> saleLineColumns();

} // namespace consumption
