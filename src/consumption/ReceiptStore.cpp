/*
 * Reads the first row of Sys_Info. It returns empty text when the table has no row, and falls back
 * to 用户名称 when 小票标头 is blank or only whitespace.
 */
#include "consumption/ReceiptStore.h"

#include "core/Database.h"

namespace consumption {

QString receiptHeader(core::Database& db) {
    const core::RecordSet rs =
        core::Query(db, QStringLiteral("select 小票标头, 用户名称 from Sys_Info")).open();
    if (rs.isEmpty())
        return QString();
    const QString header = rs.text(0, QStringLiteral("小票标头"));
    return header.trimmed().isEmpty() ? rs.text(0, QStringLiteral("用户名称")) : header;
}

} // namespace consumption
