#pragma once

#include "core/Receipt.h"
#include "queries/ShiftStore.h"

namespace queries {

// What the shift's receipt (ShiftReport.rmf) is given: the shift as it was stored.
core::ReceiptVariables shiftReceipt(const ShiftClose& close, const QString& printedAt);

// A shift's start as the operator reads it: the first shift has none.
QString shiftStartText(const QString& start);

} // namespace queries
