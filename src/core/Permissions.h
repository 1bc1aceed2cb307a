#pragma once

#include <QString>
#include <QVector>

namespace core {

class Database;

constexpr int kPermissionCount = 61;

struct PermissionInfo {
    int id;          // 1 ... 61, the column qx<id> of manager
    QString caption; // check box text in the operator dialog
    bool defaultOn;  // state of the box when the dialog opens
    int page;        // 1, 2 or 3: page of the permission box
    bool hidden;     // boxes 26 and 27 are stored but not shown
};

// The 61 flags in id order.
const QVector<PermissionInfo>& permissionTable();
// The ids of one page of the permission box in the order the boxes stand.
QVector<int> permissionPageOrder(int page);
QString permissionPageTitle(int page);

QString permissionColumn(int id); // "qx28"

// Whether the operator with this row key holds flag id; one query per check, no cache. An
// operator whose row is gone has no rights.
bool HasPermission(Database& db, qlonglong operatorKey, int id);

QString permissionRefusalText(int id);

} // namespace core
