#pragma once

#include <QString>
#include <QVector>

namespace core {

class Database;

// 1 ... 61 as the first versions had them; 62 ... 65 the functions added since (version 7).
constexpr int kPermissionCount = 65;

struct PermissionInfo {
    int id;          // 1 ... 65, the column qx<id> of manager
    QString caption; // check box text in the operator dialog
    bool defaultOn;  // state of the box when the dialog opens
    int page;        // 1 ... 4: page of the permission box
    bool hidden;     // boxes 26 and 27 are stored but not shown
};

// The flags in id order.
const QVector<PermissionInfo>& permissionTable();
// The ids of one page of the permission box in the order the boxes stand.
QVector<int> permissionPageOrder(int page);
QString permissionPageTitle(int page);
constexpr int kPermissionPages = 4;

constexpr int kRightGoods = 5; // 商品管理: also who is told of goods running low

// The rights added after the first 61.
constexpr int kRightVoid = 62;       // 撤销交易
constexpr int kRightShiftClose = 63; // 交班结算
constexpr int kRightStatement = 64;  // 会员对账单
constexpr int kRightAuditTrail = 65; // 查看操作日志

QString permissionColumn(int id); // "qx28"

// Whether the operator with this row key holds flag id; one query per check, no cache. An
// operator whose row is gone has no rights.
bool HasPermission(Database& db, qlonglong operatorKey, int id);

QString permissionRefusalText(int id);

} // namespace core
