#pragma once

// The columns of the goods windows' grids, here rather than in the forms, which name no column.

#include "ui/RecordModel.h"

#include <QVector>

namespace goods {

// The goods page's list, which its export writes as shown.
QVector<ui::Column> goodsColumns();
QVector<ui::Column> goodsCategoryColumns();
QVector<ui::Column> guideColumns();

} // namespace goods
