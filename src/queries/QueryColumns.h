#pragma once

// The columns of the query pages' grids and the fields those pages read from a row, here rather
// than in the forms, which name no column.

#include "ui/RecordModel.h"

#include <QString>
#include <QVector>

namespace queries {

// The fields the query pages read from a row of their lists.
namespace columns {
// A sale of the sales records: its id, time and way of payment.
inline const QString kSaleId = QStringLiteral("交易ID");
inline const QString kSaleTime = QStringLiteral("交易时间");
inline const QString kPayment = QStringLiteral("交易类型");
// A day of the sales summary and what was sold on it.
inline const QString kSaleDay = QStringLiteral("交易日期");
inline const QString kDaySales = QStringLiteral("Xsje");
// A record's key, and its mark of a void (not 0: voided, shown struck out).
inline const QString kRecordKey = QStringLiteral("ID");
inline const QString kVoided = QStringLiteral("作废");
// A closed shift's end: the order of the shifts' list.
inline const QString kShiftEnd = QStringLiteral("结束时间");
} // namespace columns

// The record pages' lists, which their exports write as shown.
QVector<ui::Column> salesRecordColumns();
QVector<ui::Column> rechargeRecordColumns();
QVector<ui::Column> conversionRecordColumns();

// The statistics pages' lists.
QVector<ui::Column> goodsSalesGridColumns();
QVector<ui::Column> guideSalesColumns();
QVector<ui::Column> salesSummaryColumns();
QVector<ui::Column> stockGridColumns();

// The closed shifts' list, newest first.
QVector<ui::Column> shiftColumns();

// A member's statement: its lines as the grid and the workbook show them, and as rows of those
// fields (and kVoided, not shown: the operations taken back are greyed).
struct Statement;
QVector<ui::Column> statementColumns();
core::RecordSet statementRows(const Statement& statement);

} // namespace queries
