/*
 * Empties a chosen subset of a fixed list of tables inside one transaction, removing their VoidJlb
 * rows and recording the clearing in the audit log. It also compares typed access codes.
 */
#include "settings/TableClearing.h"

#include "core/AuditLog.h"
#include "core/Database.h"

namespace settings {

const QStringList& clearableTables() {
    static const QStringList tables = {QStringLiteral("DealJlb"),   QStringLiteral("MemberFlb"),
                                       QStringLiteral("Member"),    QStringLiteral("Dgyb"),
                                       QStringLiteral("DealMxb"),   QStringLiteral("BonusDhb"),
                                       QStringLiteral("SpFlb"),     QStringLiteral("EventTxb"),
                                       QStringLiteral("ChargeJlb"), QStringLiteral("Spb")};
    return tables;
}

void clearTables(core::Database& db, const QStringList& tables) {
    // Every name is checked before the transaction starts, so one unknown name refuses the whole
    // request and nothing is deleted.
    for (const QString& t : tables)
        if (!clearableTables().contains(t))
            throw core::DbError(QStringLiteral("表 %1 不能清空。").arg(t), 1);
    core::Transaction transaction(db);
    QStringList removed;
    // Iterating clearableTables() rather than tables fixes the deletion order and ignores
    // duplicates in the request; Member passed twice is deleted once.
    for (const QString& t : clearableTables())
        if (tables.contains(t)) {
            const int rows =
                core::Query(db, QStringLiteral("delete from %1").arg(core::quoteIdentifier(t))).exec();
            removed << QStringLiteral("%1=%2 行").arg(t).arg(rows);
            // The voids of the records cleared go with them.
            core::Query(db, QStringLiteral("delete from VoidJlb where 记录类型=:t"))
                .bind(QStringLiteral(":t"), t)
                .exec();
        }
    // The operation log itself is never cleared; it records the clearing.
    if (!removed.isEmpty())
        core::writeAudit(db, {core::audit::kClear,
                              QStringLiteral("清空数据表：") + tables.join(QStringLiteral("、")),
                              tables.join(QLatin1Char(',')), removed.join(QLatin1Char('\n'))});
    transaction.commit();
}

bool accessCodeMatches(const QString& typed, const QString& code) {
    // An empty stored code never matches, so blanks typed against an unset code fail; blanks
    // around either side are ignored.
    return !code.isEmpty() && typed.trimmed() == code.trimmed();
}

} // namespace settings
