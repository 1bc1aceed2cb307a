/*
 * Defines the audit grid's columns once, in a function-local static built on first use and
 * returned by reference to every caller. Each entry pairs a field with a heading, a plain format
 * and a width, and the two change columns use the same text for field and heading.
 */
#include "settings/AuditColumns.h"

namespace settings {

const QVector<ui::Column>& auditColumns() {
    static const QVector<ui::Column> columns{
        {QStringLiteral("记录时间"), QStringLiteral("时间"), ui::DisplayFormat::Plain, false, 150},
        {QStringLiteral("操作员编号"), QStringLiteral("编号"), ui::DisplayFormat::Plain, false, 60},
        {QStringLiteral("操作员"), QStringLiteral("操作员"), ui::DisplayFormat::Plain, false, 90},
        {QStringLiteral("类别名称"), QStringLiteral("类别"), ui::DisplayFormat::Plain, false, 100},
        {QStringLiteral("对象"), QStringLiteral("对象"), ui::DisplayFormat::Plain, false, 130},
        {QStringLiteral("说明"), QStringLiteral("说明"), ui::DisplayFormat::Plain, false, 380},
        {auditfields::kBefore, auditfields::kBefore, ui::DisplayFormat::Plain, false, 160},
        {auditfields::kAfter, auditfields::kAfter, ui::DisplayFormat::Plain, false, 160},
    };
    return columns;
}

} // namespace settings
