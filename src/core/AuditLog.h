#pragma once

#include "core/Database.h"
#include "core/Money.h"
#include "core/RowWriter.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace core {

// What a row of the operation log says an operation did. Written by the store function that
// makes the change, inside its transaction: the change and its row are saved together or not at
// all. The program never changes nor removes a written row.
struct AuditEntry {
    AuditEntry(QString kind, QString description, QString object = {}, QString before = {},
               QString after = {})
        : kind(std::move(kind))
        , description(std::move(description))
        , object(std::move(object))
        , before(std::move(before))
        , after(std::move(after)) {}

    QString kind;        // one of auditKinds(): what was done
    QString description; // the operation in the operator's words, with its figures
    QString object;      // the key of the row touched: a card number, goods code, operator number …
    QString before;      // the fields that changed, one "name=value" per line, as they were
    QString after;       // … and as they are now
};

// The kinds of operation the log knows: code and the name the viewer shows.
struct AuditKind {
    QString code;
    QString name;
};
const QVector<AuditKind>& auditKinds();

namespace audit {
inline const QString kLogin = QStringLiteral("login");
inline const QString kLoginFailed = QStringLiteral("login.failed");
inline const QString kUnlock = QStringLiteral("unlock");
inline const QString kSale = QStringLiteral("sale");
inline const QString kRecharge = QStringLiteral("recharge");
inline const QString kConversion = QStringLiteral("conversion");
inline const QString kVoid = QStringLiteral("void");
inline const QString kShift = QStringLiteral("shift");
inline const QString kMemberAdd = QStringLiteral("member.add");
inline const QString kMemberEdit = QStringLiteral("member.edit");
inline const QString kMemberDelete = QStringLiteral("member.delete");
inline const QString kMemberState = QStringLiteral("member.state");
inline const QString kMemberReplace = QStringLiteral("member.replace");
inline const QString kCategory = QStringLiteral("category");
inline const QString kGoods = QStringLiteral("goods");
inline const QString kGuide = QStringLiteral("guide");
inline const QString kEvent = QStringLiteral("event");
inline const QString kOperator = QStringLiteral("operator");
inline const QString kSettings = QStringLiteral("settings");
inline const QString kTemplate = QStringLiteral("template");
inline const QString kDatabaseKey = QStringLiteral("database.key");
inline const QString kBackup = QStringLiteral("backup");
inline const QString kRestore = QStringLiteral("restore");
inline const QString kCompact = QStringLiteral("compact");
inline const QString kClear = QStringLiteral("clear");
} // namespace audit

// Writes one row of the log, stamped with the clock and the operator working through db (none
// before a login). Call it inside the transaction of the change it records. Throws DbError.
void writeAudit(Database& db, const AuditEntry& entry);
// The same in the name of who, for what happens before anyone is logged in (a login, a failed
// one).
void writeAuditAs(Database& db, const Actor& who, const AuditEntry& entry);
// The same for an operation that is a single statement: both run in one transaction here.
template <typename Change> auto writeAudited(Database& db, const AuditEntry& entry, Change&& change);

// A value as the log writes it: amounts without binary noise, empty for none.
QString auditValueText(const QVariant& value);
// Every field, one "name=value" per line (a new or removed row). Fields named in hidden (a
// password) are written as "（已隐藏）".
QString auditFieldsText(const ColumnValues& fields, const QStringList& hidden = {});
// Sets entry's before and after to the fields of after whose value differs from the stored
// row's (before: one row, as read in the transaction before the change; fields it lacks count as
// changed). Fields named in hidden show only that they changed.
void setAuditChanges(AuditEntry& entry, const RecordSet& before, const ColumnValues& after,
                     const QStringList& hidden = {});

// Every stored field of a row of table as read (one row; its key column left out), named as the
// program's schema names them, for the log of a row removed.
QString auditRowText(const QString& table, const RecordSet& row, const QStringList& hidden = {});

// A row written with its log row, in one transaction of their own. entry names what was done;
// its before and after are filled here: the fields written (insert), the fields that changed
// (update: nothing is logged when none did) or the fields of the rows removed (delete).
// auditedInsert returns the new row's key, the others the number of rows changed.
qlonglong auditedInsert(Database& db, const QString& table, const ColumnValues& row, AuditEntry entry,
                        const QStringList& hidden = {});
int auditedUpdate(Database& db, const QString& table, const ColumnValues& row, const Filter& which,
                  AuditEntry entry, const QStringList& hidden = {});
int auditedDelete(Database& db, const QString& table, const Filter& which, AuditEntry entry,
                  const QStringList& hidden = {});

// Puts the card's balance, uses and points ahead of entry's before and after: as stored now (call
// it after the change, in its transaction) and as they were (now less the change). Nothing for a
// card that has no member.
void addCardFigures(Database& db, AuditEntry& entry, const QString& card, Money balanceChange,
                    Money usesChange, Money pointsChange);

template <typename Change> auto writeAudited(Database& db, const AuditEntry& entry, Change&& change) {
    Transaction t(db);
    if constexpr (std::is_void_v<decltype(change())>) {
        change();
        writeAudit(db, entry);
        t.commit();
    } else {
        auto result = change();
        writeAudit(db, entry);
        t.commit();
        return result;
    }
}

} // namespace core
