#include "settings/BusinessStore.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/RowWriter.h"

#include <algorithm>
#include <cmath>

namespace settings {

namespace {
double toCents(double value) {
    return std::round(value * 100) / 100;
}
} // namespace

BusinessInfo loadBusinessInfo(core::Database& db) {
    const core::RecordSet rs =
        core::Query(db, QStringLiteral("select * from Sys_Info order by rowid limit 1")).open();
    BusinessInfo info;
    if (rs.isEmpty())
        return info;
    auto text = [&rs](const char* column) { return rs.text(0, QString::fromUtf8(column)); };
    auto flag = [&rs](const char* column) { return rs.value(0, QString::fromUtf8(column)).toInt() != 0; };
    info.name = text("用户名称");
    info.legalRep = text("法人");
    info.address = text("地址");
    info.phone = text("电话");
    info.mobile = text("手机");
    info.remark = text("备注");
    info.receiptHeader = text("小票标头");
    info.moneyPerPoint = rs.value(0, QStringLiteral("积分比率")).toDouble();
    info.pointValue = rs.value(0, QStringLiteral("兑换金额")).toDouble();
    info.mayChangePoints = flag("ModiFy_Jf");
    info.mayChangePrices = flag("ModiFy_Jg");
    info.mayChangeDiscount = flag("ModiFy_Zk");
    return info;
}

void saveBusinessInfo(core::Database& db, const BusinessInfo& info) {
    const core::ColumnValues row{{QStringLiteral("用户名称"), info.name},
                                 {QStringLiteral("法人"), info.legalRep},
                                 {QStringLiteral("地址"), info.address},
                                 {QStringLiteral("电话"), info.phone},
                                 {QStringLiteral("手机"), info.mobile},
                                 {QStringLiteral("备注"), info.remark},
                                 {QStringLiteral("小票标头"), info.receiptHeader},
                                 {QStringLiteral("积分比率"), info.moneyPerPoint},
                                 {QStringLiteral("兑换金额"), info.pointValue},
                                 {QStringLiteral("ModiFy_Jf"), info.mayChangePoints},
                                 {QStringLiteral("ModiFy_Jg"), info.mayChangePrices},
                                 {QStringLiteral("ModiFy_Zk"), info.mayChangeDiscount}};
    if (core::updateRows(db, QStringLiteral("Sys_Info"), row,
                         QStringLiteral("rowid=(select min(rowid) from Sys_Info)"), {}) != 1)
        throw core::DbError(QStringLiteral("系统设置表中没有记录。"), 12);
}

double stepMoneyPerPoint(double value, bool up) {
    if (up)
        return core::moneyLess(value, 200) ? toCents(value + 1) : value;
    // Never below 0: a negative rate would take points away for buying.
    return core::moneyLess(0, value) ? std::max(0.0, toCents(value - 1)) : value;
}

double stepPointValue(double value, bool up) {
    if (up)
        return core::moneyLess(value, 1) ? toCents(value + 0.01) : value;
    return core::moneyLess(0, value) ? toCents(value - 0.01) : value;
}

} // namespace settings
