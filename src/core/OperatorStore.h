#pragma once

#include "core/Database.h"
#include "core/ListSource.h"

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

namespace core {

// Operators (table manager). An operator is held by its row key: the number and the user name
// can both be edited, so neither identifies the logged-in operator for the whole run.
using OperatorKey = qlonglong;

inline const QString kBuiltInAdminNumber = QStringLiteral("001");
enum class OperatorKind { Administrator = 0, Ordinary = 1 };

struct StoredOperator {
    OperatorKey key = -1;
    QString number;
    QString userName;
    QString passwordHash;
    OperatorKind kind = OperatorKind::Ordinary;
    QString phone;
    QString remark;
    QVector<bool> rights; // kPermissionCount flags, id order
};

// What the operator dialog saves. An empty password keeps the stored one on edit (a new
// operator's empty password is a password like any other).
struct OperatorFields {
    QString number;
    QString userName;
    QString password;
    QString phone;
    QString remark;
    OperatorKind kind = OperatorKind::Ordinary;
    QVector<bool> rights; // kPermissionCount flags, id order
};

// What an edit may change: an ordinary user's own details never include the number, the kind
// or the flags, whatever the form holds.
enum class OperatorEdit { Everything, OwnDetails };

// Every operator in table order (the login list).
QVector<StoredOperator> listOperators(Database& db);
// The operator dialog's list: every operator, or only one (empty when that row is gone).
std::unique_ptr<ListSource> operatorList(Database& db);
std::unique_ptr<ListSource> operatorList(Database& db, OperatorKey only);
std::optional<StoredOperator> findOperator(Database& db, OperatorKey key);

// Whether the operator holds flag id; no row, no rights.
bool operatorHasRight(Database& db, OperatorKey key, int id);
// Whether typed is the operator's stored password; false when the row is gone.
bool operatorPasswordMatches(Database& db, OperatorKey key, const QString& typed);

// Why a save is refused before anything is written; None when it may go ahead.
enum class OperatorConflict { None, NumberTaken, UserNameTaken };
OperatorConflict findConflict(Database& db, const OperatorFields& fields, OperatorKey editing,
                              OperatorEdit edit);

// What a save did. A conflict the check above finds writes nothing; Gone: the operator being
// edited was deleted meanwhile. A failing engine throws DbError.
enum class OperatorSaveResult { Saved, NumberTaken, UserNameTaken, Gone };
// The new operator's row key goes to key when saved.
OperatorSaveResult insertOperator(Database& db, const OperatorFields& fields, OperatorKey* key = nullptr);
OperatorSaveResult updateOperator(Database& db, OperatorKey key, const OperatorFields& fields,
                                  OperatorEdit edit);
void deleteOperator(Database& db, OperatorKey key);
// The first operator of a new database, inside the transaction that makes it; nobody is logged
// in yet, so the log has nothing to say.
void insertFirstOperator(Database& db, const OperatorFields& fields);

} // namespace core
