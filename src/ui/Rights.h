#pragma once

#include <QtGlobal>

namespace core {
class Database;
}

namespace ui {

// What a guarded operation of a window without a session asks first: true when the operator with
// this row key holds right id; otherwise the refusal is shown.
bool requirePermission(core::Database& db, qlonglong operatorKey, int id);

} // namespace ui
