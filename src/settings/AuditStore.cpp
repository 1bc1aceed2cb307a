/*
 * Builds the paged query behind the operation log viewer and reads the operator list for its
 * filter.
 */
#include "settings/AuditStore.h"

#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Filter.h"

namespace settings {

std::unique_ptr<core::ListSource> auditList(core::Database& db, const AuditFilter& filter) {
    core::ListQuery q;
    q.table = QStringLiteral("AuditJlb");
    // The kinds' names from the program's own list, bound as values.
    QString names = QStringLiteral("CASE 类别");
    const QVector<core::AuditKind>& kinds = core::auditKinds();
    for (int i = 0; i < kinds.size(); ++i) {
        // Example: with two kinds the text becomes CASE 类别 WHEN :kc0 THEN :kn0 WHEN :kc1 THEN :kn1
        // ELSE 类别 END, and a code with no entry shows as itself.
        names += QStringLiteral(" WHEN :kc%1 THEN :kn%1").arg(i);
        q.selectParameters.append({QStringLiteral(":kc%1").arg(i), kinds.at(i).code});
        q.selectParameters.append({QStringLiteral(":kn%1").arg(i), kinds.at(i).name});
    }
    names += QStringLiteral(" ELSE 类别 END as 类别名称");
    q.columns = QStringLiteral("*,") + names;
    q.filter = core::Filter::atLeast(QStringLiteral("记录时间"), core::formatDate(filter.from)) &&
               core::Filter::atMost(QStringLiteral("记录时间"),
                                    core::formatDate(filter.to) + QStringLiteral(" 23:59:59"));
    if (!filter.operatorNumber.isEmpty())
        q.filter = core::Filter::equals(QStringLiteral("操作员编号"), filter.operatorNumber) && q.filter;
    if (!filter.kind.isEmpty())
        q.filter = core::Filter::equals(QStringLiteral("类别"), filter.kind) && q.filter;
    q.sortable = {QStringLiteral("记录时间")};
    std::unique_ptr<core::ListSource> list = core::pagedList(db, q);
    // Sorting 记录时间 descending gives newest first.
    list->sortBy(QStringLiteral("记录时间"), true);
    return list;
}

QVector<AuditOperator> auditOperators(core::Database& db) {
    QVector<AuditOperator> operators;
    core::Query(db, QStringLiteral("select 编号, 用户名 from manager order by 编号"))
        .forEachRow([&operators](const QVector<QVariant>& row) {
            operators.append({row.at(0).toString(), row.at(1).toString()});
        });
    return operators;
}

} // namespace settings
