#pragma once

#include "core/Receipt.h"
#include "queries/VoidStore.h"

namespace queries {

// What the void's receipt (VoidReport.rmf) is given: its variables and the goods lines a cart
// sale gave back to stock.
struct VoidReceipt {
    core::ReceiptVariables variables;
    QVector<core::ReceiptLine> lines;
};

// what: the kind of record voided as the operator calls it (交易, 充值, 兑换).
VoidReceipt voidReceipt(const VoidResult& result, const QString& what, const QString& reason,
                        const QString& operatorName);

} // namespace queries
