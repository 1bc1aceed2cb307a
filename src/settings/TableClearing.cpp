#include "settings/TableClearing.h"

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
    for (const QString& t : tables)
        if (!clearableTables().contains(t))
            throw core::DbError(QStringLiteral("表 %1 不能清空。").arg(t), 1);
    core::Transaction transaction(db);
    for (const QString& t : clearableTables())
        if (tables.contains(t)) {
            core::Query(db, QStringLiteral("delete from %1").arg(core::quoteIdentifier(t))).exec();
            // The voids of the records cleared go with them.
            core::Query(db, QStringLiteral("delete from VoidJlb where 记录类型=:t"))
                .bind(QStringLiteral(":t"), t)
                .exec();
        }
    transaction.commit();
}

bool accessCodeMatches(const QString& typed, const QString& code) {
    return !code.isEmpty() && typed.trimmed() == code.trimmed();
}

} // namespace settings
