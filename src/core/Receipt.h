#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

namespace core {

class Database;

// The receipts of the counter, and those of a void and of a shift's close. The consumption subsystem prints
// them; other subsystems (the recharge page, the record pages, the shift close) reach it through
// shell::Subsystems::receiptPrinter().
enum class ReceiptKind { ByAmount, Cart, Uses, Recharge, Void, Statement, Shift };

// Variables in the order the receipt lists them; values are plain text.
using ReceiptVariables = QVector<QPair<QString, QString>>;
// One cart line: column name (序号, 编码, 名称 …) to text.
using ReceiptLine = QHash<QString, QString>;

using ReceiptPrinter =
    std::function<void(Database&, ReceiptKind, const ReceiptVariables&, const QVector<ReceiptLine>&)>;

} // namespace core
