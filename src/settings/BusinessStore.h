#pragma once

#include "core/Money.h"
#include "core/RowWriter.h"

#include <QString>

namespace core {
class Database;
}

namespace settings {

// The business settings: the one row of Sys_Info, as the settings dialog edits it.
struct BusinessInfo {
    QString name;                   // 用户名称
    QString legalRep;               // 法人
    QString address;                // 地址
    QString phone;                  // 电话
    QString mobile;                 // 手机
    QString remark;                 // 备注
    QString receiptHeader;          // 小票标头
    core::Money moneyPerPoint;      // 积分比率: money spent per point earned; 0 = no points
    core::Money pointValue;         // 兑换金额: money credited per point converted
    bool mayChangePoints = false;   // ModiFy_Jf
    bool mayChangePrices = false;   // ModiFy_Jg
    bool mayChangeDiscount = false; // ModiFy_Zk
};

BusinessInfo loadBusinessInfo(core::Database& db);
// Gone when the table has no row to write to. Throws core::DbError when the write fails.
core::SaveResult saveBusinessInfo(core::Database& db, const BusinessInfo& info);

// The rate steps of the dialog, landing on whole cents.
core::Money stepMoneyPerPoint(core::Money value, bool up); // 0 … 200 by 1
core::Money stepPointValue(core::Money value, bool up);    // 0 … 1 by 0.01

} // namespace settings
