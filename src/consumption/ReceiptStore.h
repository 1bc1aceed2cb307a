#pragma once

#include <QString>

namespace core {
class Database;
}

namespace consumption {

// The receipt header: the settings' 小票标头, or the shop's name (用户名称) when that is blank.
QString receiptHeader(core::Database& db);

} // namespace consumption
