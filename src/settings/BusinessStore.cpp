/*
 * Reads and writes the shop's single settings row in Sys_Info, and steps the two point rates
 * within their limits. Loading takes the row with the lowest ID, and saving writes that same row
 * through an audited update, so both agree even when the table holds extra rows. The step helpers
 * round to whole cents and keep each rate between 0 and its highest value.
 */
#include "settings/BusinessStore.h"

#include "core/AuditLog.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/Numbers.h"
#include "core/RowWriter.h"

#include <algorithm>

namespace settings {

BusinessInfo loadBusinessInfo(core::Database& db) {
    const core::RecordSet rs =
        core::Query(db, QStringLiteral("select * from Sys_Info order by ID limit 1")).open();
    BusinessInfo info;
    // An empty table yields the BusinessInfo as it was default-constructed.
    if (rs.isEmpty())
        return info;
    auto text = [&rs](const char* column) { return rs.text(0, QString::fromUtf8(column)); };
    // Any nonzero number reads as allowed; text that does not convert gives 0 and so false.
    auto flag = [&rs](const char* column) { return rs.value(0, QString::fromUtf8(column)).toInt() != 0; };
    info.name = text("用户名称");
    info.legalRep = text("法人");
    info.address = text("地址");
    info.phone = text("电话");
    info.mobile = text("手机");
    info.remark = text("备注");
    info.receiptHeader = text("小票标头");
    info.moneyPerPoint = rs.money(0, QStringLiteral("积分比率"));
    info.pointValue = rs.money(0, QStringLiteral("兑换金额"));
    info.mayChangePoints = flag("ModiFy_Jf");
    info.mayChangePrices = flag("ModiFy_Jg");
    info.mayChangeDiscount = flag("ModiFy_Zk");
    return info;
}

core::SaveResult saveBusinessInfo(core::Database& db, const BusinessInfo& info) {
    const core::ColumnValues row{{QStringLiteral("用户名称"), info.name},
                                 {QStringLiteral("法人"), info.legalRep},
                                 {QStringLiteral("地址"), info.address},
                                 {QStringLiteral("电话"), info.phone},
                                 {QStringLiteral("手机"), info.mobile},
                                 {QStringLiteral("备注"), info.remark},
                                 {QStringLiteral("小票标头"), info.receiptHeader},
                                 {QStringLiteral("积分比率"), info.moneyPerPoint.toVariant()},
                                 {QStringLiteral("兑换金额"), info.pointValue.toVariant()},
                                 {QStringLiteral("ModiFy_Jf"), info.mayChangePoints},
                                 {QStringLiteral("ModiFy_Jg"), info.mayChangePrices},
                                 {QStringLiteral("ModiFy_Zk"), info.mayChangeDiscount}};
    // The shop's one settings row: the first, should a file hold more.
    const QVariant first = core::Query(db, QStringLiteral("select min(ID) from Sys_Info")).open().value(0, 0);
    // min over an empty table is null, which is reported as Gone rather than inserting a row.
    if (first.isNull())
        return core::SaveResult::Gone;
    // Only exactly one changed row counts as saved; zero rows, as when the row was deleted after
    // the min query, gives Gone.
    return core::auditedUpdate(db, QStringLiteral("Sys_Info"), row,
                               core::Filter::equals(QStringLiteral("ID"), first),
                               {core::audit::kSettings, QStringLiteral("修改企业信息与积分设置"),
                                QStringLiteral("Sys_Info")}) == 1
               ? core::SaveResult::Saved
               : core::SaveResult::Gone;
}

namespace {
// value one step up or down, to whole cents: up while below highest, down while above 0.
core::Money stepWithin(core::Money value, bool up, core::Money step, core::Money highest) {
    if (up)
        return value < highest ? (value + step).roundedToCents() : value;
    // Never below 0: a negative rate would take points away for buying.
    return value > core::Money() ? std::max(core::Money(), (value - step).roundedToCents()) : value;
}
} // namespace

core::Money stepMoneyPerPoint(core::Money value, bool up) {
    // Steps in whole units, up to 200.
    return stepWithin(value, up, core::Money::fromInteger(1), core::Money::fromInteger(200));
}

core::Money stepPointValue(core::Money value, bool up) {
    // Steps of one hundredth of kScale units, up to 1.
    return stepWithin(value, up, core::Money::fromUnits(core::Money::kScale / 100),
                      core::Money::fromInteger(1));
}

} // namespace settings
