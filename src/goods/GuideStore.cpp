/*
 * Reads and writes shopping guide rows of table Dgyb through the core query and row-writer
 * helpers. Inserts, updates and deletes each go through an audited helper with the audit::kGuide
 * kind, a message naming the guide, and the guide number. guideColumns gives the column values
 * shared by insert and update; only insert adds 编号, so an update leaves the stored number as it
 * is.
 */
#include "goods/GuideStore.h"

#include "core/AuditLog.h"
#include "core/Filter.h"
#include "core/RowWriter.h"

namespace goods {

namespace {

const QString kGuides = QStringLiteral("Dgyb");

// Every column but 编号; the caller adds it when a row is created.
core::ColumnValues guideColumns(const GuideFields& g) {
    return {{QStringLiteral("姓名"), g.name},
            {QStringLiteral("性别"), g.sex},
            {QStringLiteral("电话"), g.phone},
            {QStringLiteral("提成率"), g.rate.toVariant()},
            {QStringLiteral("工资"), g.wage.toVariant()},
            {QStringLiteral("其它"), g.other.toVariant()},
            {QStringLiteral("备注"), g.remark}};
}

} // namespace

std::unique_ptr<core::ListSource> guideList(core::Database& db) {
    core::ListQuery q;
    q.table = kGuides;
    q.columns = QStringLiteral("*");
    // The columns the list may be sorted by.
    q.sortable = {QStringLiteral("编号"), QStringLiteral("姓名"),   QStringLiteral("性别"),
                  QStringLiteral("电话"), QStringLiteral("提成率"), QStringLiteral("工资"),
                  QStringLiteral("其它"), QStringLiteral("备注")};
    return core::pagedList(db, q);
}

// Any row with the trimmed number counts as taken; the query selects only 编号, as whether a row
// exists is all that matters.
bool guideNumberTaken(core::Database& db, const QString& number) {
    return !core::Query(db, QStringLiteral("select 编号 from Dgyb where 编号=:bh"))
                .bind(QStringLiteral(":bh"), number.trimmed())
                .open()
                .isEmpty();
}

qlonglong insertGuide(core::Database& db, const GuideFields& guide) {
    core::ColumnValues row = guideColumns(guide);
    row.prepend({QStringLiteral("编号"), guide.number.trimmed()});
    return core::auditedInsert(db, kGuides, row,
                               {core::audit::kGuide,
                                QStringLiteral("新增导购员 %1 %2").arg(guide.number.trimmed(), guide.name),
                                guide.number.trimmed()});
}

std::optional<GuideFields> findGuide(core::Database& db, qlonglong rowKey) {
    const core::RecordSet rs = core::rowOfKey(db, kGuides, rowKey);
    if (rs.isEmpty())
        return std::nullopt;
    GuideFields g;
    g.number = rs.text(0, QStringLiteral("编号"));
    g.name = rs.text(0, QStringLiteral("姓名"));
    g.sex = rs.text(0, QStringLiteral("性别"));
    g.phone = rs.text(0, QStringLiteral("电话"));
    g.rate = rs.money(0, QStringLiteral("提成率"));
    g.wage = rs.money(0, QStringLiteral("工资"));
    g.other = rs.money(0, QStringLiteral("其它"));
    g.remark = rs.text(0, QStringLiteral("备注"));
    return g;
}

core::SaveResult updateGuide(core::Database& db, qlonglong rowKey, const GuideFields& guide) {
    // Saved only when exactly one row with this ID was written; zero rows means the row no longer
    // exists, which is reported as Gone.
    return core::auditedUpdate(
               db, kGuides, guideColumns(guide), core::Filter::equals(QStringLiteral("ID"), rowKey),
               {core::audit::kGuide, QStringLiteral("修改导购员 %1 %2").arg(guide.number, guide.name),
                guide.number}) == 1
               ? core::SaveResult::Saved
               : core::SaveResult::Gone;
}

void deleteGuide(core::Database& db, qlonglong rowKey) {
    // Read before deleting so the audit entry can name the guide; when the row is already gone,
    // number and name are empty and the delete still runs.
    const std::optional<GuideFields> guide = findGuide(db, rowKey);
    const QString number = guide ? guide->number : QString();
    core::auditedDelete(db, kGuides, core::Filter::equals(QStringLiteral("ID"), rowKey),
                        {core::audit::kGuide,
                         QStringLiteral("删除导购员 %1 %2").arg(number, guide ? guide->name : QString()),
                         number});
}

} // namespace goods
