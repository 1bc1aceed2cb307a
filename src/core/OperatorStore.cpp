/*
 * Reads and writes operator rows of the manager table, always addressing a row by its key ID.
 * storedOperator maps a fetched row into StoredOperator, and writtenColumns builds the columns a
 * save writes. Every insert or update first runs findConflict and writes nothing when a number or
 * user name is already taken. Changes go through the audited insert, update and delete calls with
 * a log line naming the operator. The one exception is insertFirstOperator, which writes through
 * insertRow with no log entry.
 */
#include "core/OperatorStore.h"

#include "core/AuditLog.h"
#include "core/Filter.h"
#include "core/Password.h"
#include "core/Permissions.h"
#include "core/RowWriter.h"

namespace core {

namespace {

const QString kTable = QStringLiteral("manager");

RecordSet selectOperators(Database& db, const Filter& which) {
    // ID is selected again as RowKey, which storedOperator reads as the operator's key.
    return filteredQuery(db, QStringLiteral("select ID as RowKey, * from manager"), which).open();
}

// A new operator always gets a password hash, even of an empty password; an edit with an
// empty password keeps the stored one.
ColumnValues writtenColumns(const OperatorFields& f, OperatorEdit edit, bool adding) {
    // These columns are written by every save, including one limited to an operator's own details.
    ColumnValues row{{QStringLiteral("用户名"), f.userName},
                     {QStringLiteral("联系电话"), f.phone},
                     {QStringLiteral("备注"), f.remark}};
    // An OwnDetails edit leaves the number, the kind and every flag column as they are stored.
    if (edit == OperatorEdit::Everything) {
        row.append({QStringLiteral("编号"), f.number});
        row.append({QStringLiteral("类别"), static_cast<int>(f.kind)});
        for (int id = 1; id <= kPermissionCount; ++id)
            row.append({permissionColumn(id), f.rights.value(id - 1, false)});
    }
    if (adding || !f.password.isEmpty())
        row.append({QStringLiteral("密码"), hashPassword(f.password)});
    return row;
}

bool taken(Database& db, const QString& column, const QString& value, OperatorKey editing) {
    // Column names come from the two callers below only.
    return !Query(db, QStringLiteral("select ID from manager where %1=:v and ID<>:k").arg(column))
                .bind(QStringLiteral(":v"), value)
                .bind(QStringLiteral(":k"), editing)
                .open()
                .isEmpty();
}

// Only a real conflict is passed here; None maps to Saved only so that every case returns.
OperatorSaveResult conflictResult(OperatorConflict conflict) {
    switch (conflict) {
    case OperatorConflict::NumberTaken:
        return OperatorSaveResult::NumberTaken;
    case OperatorConflict::UserNameTaken:
        return OperatorSaveResult::UserNameTaken;
    case OperatorConflict::None:
        break;
    }
    return OperatorSaveResult::Saved;
}

// With no filter and no ownOrder, the list shows every operator ordered by row key.
ListQuery operatorQuery() {
    ListQuery q;
    q.table = kTable;
    q.columns = QStringLiteral("*");
    q.sortable = {QStringLiteral("编号"), QStringLiteral("用户名"), QStringLiteral("联系电话")};
    return q;
}

} // namespace

namespace {
StoredOperator storedOperator(const RecordSet& rs, int row) {
    StoredOperator op;
    op.key = rs.value(row, QStringLiteral("RowKey")).toLongLong();
    op.number = rs.text(row, QStringLiteral("编号"));
    op.userName = rs.text(row, QStringLiteral("用户名"));
    op.passwordHash = rs.text(row, QStringLiteral("密码"));
    // A stored 0 is an administrator; any other value reads as an ordinary operator.
    op.kind = rs.value(row, QStringLiteral("类别")).toInt() == 0 ? OperatorKind::Administrator
                                                                 : OperatorKind::Ordinary;
    op.phone = rs.text(row, QStringLiteral("联系电话"));
    op.remark = rs.text(row, QStringLiteral("备注"));
    for (int id = 1; id <= kPermissionCount; ++id)
        op.rights << (rs.value(row, permissionColumn(id)).toInt() != 0);
    return op;
}
} // namespace

QVector<StoredOperator> listOperators(Database& db) {
    const RecordSet rs = selectOperators(db, Filter());
    QVector<StoredOperator> all;
    for (int i = 0; i < rs.rowCount(); ++i)
        all << storedOperator(rs, i);
    return all;
}

std::unique_ptr<ListSource> operatorList(Database& db) {
    return pagedList(db, operatorQuery());
}

std::unique_ptr<ListSource> operatorList(Database& db, OperatorKey only) {
    ListQuery q = operatorQuery();
    q.filter = Filter::equals(QStringLiteral("ID"), only);
    return pagedList(db, q);
}

std::optional<StoredOperator> findOperator(Database& db, OperatorKey key) {
    // When no row has this key, the result is nullopt; otherwise the first row found is used.
    const RecordSet rs = selectOperators(db, Filter::equals(QStringLiteral("ID"), key));
    if (rs.isEmpty())
        return std::nullopt;
    return storedOperator(rs, 0);
}

bool operatorHasRight(Database& db, OperatorKey key, int id) {
    // An id out of range returns false before any query, so permissionColumn is only called with
    // ids 1 … kPermissionCount.
    if (id < 1 || id > kPermissionCount)
        return false;
    const RecordSet rs =
        Query(db, QStringLiteral("select %1 from manager where ID=:k").arg(permissionColumn(id)))
            .bind(QStringLiteral(":k"), key)
            .open();
    return !rs.isEmpty() && rs.value(0, 0).toInt() != 0;
}

bool operatorPasswordMatches(Database& db, OperatorKey key, const QString& typed) {
    const std::optional<StoredOperator> op = findOperator(db, key);
    // A missing row is false without calling verifyPassword.
    return op && verifyPassword(typed, op->passwordHash);
}

OperatorConflict findConflict(Database& db, const OperatorFields& fields, OperatorKey editing,
                              OperatorEdit edit) {
    // The number is checked only when it will be written. Because it is checked first, a save with
    // both values taken reports NumberTaken.
    if (edit == OperatorEdit::Everything && taken(db, QStringLiteral("编号"), fields.number, editing))
        return OperatorConflict::NumberTaken;
    // Two operators with one name could not be told apart at login.
    if (taken(db, QStringLiteral("用户名"), fields.userName, editing))
        return OperatorConflict::UserNameTaken;
    return OperatorConflict::None;
}

OperatorSaveResult insertOperator(Database& db, const OperatorFields& fields, OperatorKey* key) {
    if (const OperatorConflict c = findConflict(db, fields, -1, OperatorEdit::Everything);
        c != OperatorConflict::None)
        return conflictResult(c);
    // The key of the inserted row is passed back through key when key is not null.
    const qlonglong added =
        auditedInsert(db, kTable, writtenColumns(fields, OperatorEdit::Everything, true),
                      {audit::kOperator,
                       QStringLiteral("新增操作员 %1 %2").arg(fields.number, fields.userName), fields.number},
                      {QStringLiteral("密码")});
    if (key)
        *key = added;
    return OperatorSaveResult::Saved;
}

void insertFirstOperator(Database& db, const OperatorFields& fields) {
    insertRow(db, kTable, writtenColumns(fields, OperatorEdit::Everything, true));
}

OperatorSaveResult updateOperator(Database& db, OperatorKey key, const OperatorFields& fields,
                                  OperatorEdit edit) {
    if (const OperatorConflict c = findConflict(db, fields, key, edit); c != OperatorConflict::None)
        return conflictResult(c);
    // The stored number is read before the update, so the log names the operator by the number it
    // had, even when an Everything edit changes it. If the row is gone, the number from the form
    // is used.
    const std::optional<StoredOperator> was = findOperator(db, key);
    const QString number = was ? was->number : fields.number;
    // A save counts only when exactly one row was updated; any other count, such as 0 for a row
    // deleted meanwhile, reports Gone.
    return auditedUpdate(
               db, kTable, writtenColumns(fields, edit, false), Filter::equals(QStringLiteral("ID"), key),
               {audit::kOperator,
                QStringLiteral("修改操作员 %1 %2 的资料或权限").arg(number, fields.userName), number},
               {QStringLiteral("密码")}) == 1
               ? OperatorSaveResult::Saved
               : OperatorSaveResult::Gone;
}

void deleteOperator(Database& db, OperatorKey key) {
    // The row is read before it is deleted so the log can name it; a row already gone gives an
    // empty number and name, and the delete still runs.
    const std::optional<StoredOperator> was = findOperator(db, key);
    const QString number = was ? was->number : QString();
    auditedDelete(db, kTable, Filter::equals(QStringLiteral("ID"), key),
                  {audit::kOperator,
                   QStringLiteral("删除操作员 %1 %2").arg(number, was ? was->userName : QString()), number},
                  {QStringLiteral("密码")});
}

} // namespace core
