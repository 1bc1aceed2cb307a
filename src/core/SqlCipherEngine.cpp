#include "core/Database.h"
#include "core/Engine.h"
#include "core/SqlCipherConnection.h"

#include <algorithm>
#include <sqlcipher/sqlite3.h>

namespace core {

namespace {

class SqlCipherEngine final : public Engine {
public:
    void configureConnection(Database& db) const override {
        // Neither setting writes to the file: a damaged cell is refused instead of read past,
        // and no page is mapped into memory where a damaged file could crash the program.
        db.execScript(QStringLiteral("PRAGMA cell_size_check=ON; PRAGMA mmap_size=0;"));
    }

    void useDurableJournal(Database& db) const override {
        db.execScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"));
    }

    void beginWriting(Database& db) const override {
        // IMMEDIATE: the write lock is taken now, so that a transaction that reads first cannot
        // find the lock taken when it comes to write.
        db.execScript(QStringLiteral("BEGIN IMMEDIATE;"));
    }

    qlonglong lastInsertKey(Database& db) const override {
        const auto* c = dynamic_cast<const SqlCipherConnection*>(db.connection());
        return c ? sqlite3_last_insert_rowid(c->handle()) : -1;
    }

    bool runUnlessConstraintBroken(Database&, const std::function<void()>& statement) const override {
        // A statement that breaks a constraint undoes only itself: the transaction goes on.
        try {
            statement();
            return true;
        } catch (const DbError& e) {
            if (e.code() == SQLITE_CONSTRAINT)
                return false;
            throw;
        }
    }

    int schemaVersion(Database& db) const override {
        return Query(db, QStringLiteral("PRAGMA user_version")).open().value(0, 0).toInt();
    }

    void setSchemaVersion(Database& db, int version) const override {
        db.execScript(QStringLiteral("PRAGMA user_version=%1;").arg(version));
    }

    QVector<SchemaObject> schemaObjects(Database& db) const override {
        QVector<SchemaObject> objects;
        // The catalogue keeps the objects in the order they were made, in rowid order.
        Query(db, QStringLiteral("select type, name, tbl_name, sql from sqlite_master order by rowid"))
            .forEachRow([&objects](const QVector<QVariant>& row) {
                objects.append(
                    {row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString()});
            });
        return objects;
    }

    QVector<SchemaObject> ownObjects(const QVector<SchemaObject>& program) const override { return program; }

    QString ownStatements(const QString& script) const override { return script; }

    bool comparesDefinitions() const override { return true; }

    void createSchema(Database& db, const QVector<SchemaObject>& program) const override {
        // The statements as written; what the engine makes by itself (the indexes of unique
        // columns, its sequence table) comes with them.
        for (const SchemaObject& o : program)
            if (!o.sql.isEmpty() && !o.name.startsWith(QLatin1String("sqlite_")))
                db.execScript(o.sql + QLatin1Char(';'));
    }

    QStringList tableNames(Database& db) const override {
        QStringList names;
        Query(db, QStringLiteral("select name from sqlite_master where type='table'"))
            .forEachRow([&names](const QVector<QVariant>& row) { names << row.at(0).toString(); });
        return names;
    }

    QVector<SchemaColumn> tableColumns(Database& db, const QString& table) const override {
        QVector<SchemaColumn> columns;
        Query(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)))
            .forEachRow([&columns](const QVector<QVariant>& c) {
                columns.append({c.at(1).toString(), c.at(2).toString().toUpper(), c.at(5).toInt() > 0});
            });
        return columns;
    }

    void copyKeepingRowKeys(Database& db, const QString& table, const QString& source,
                            const QStringList& columns) const override {
        QStringList quoted;
        for (const QString& c : columns)
            quoted << quoteIdentifier(c);
        const QString list = quoted.join(QStringLiteral(", "));
        db.execScript(QStringLiteral("INSERT INTO %1 (ID, %2) SELECT rowid, %2 FROM %3;")
                          .arg(quoteIdentifier(table), list, quoteIdentifier(source)));
    }

    QString structureProblem(Database& db, StructureCheck depth) const override {
        if (depth == StructureCheck::AgainstTables) {
            // The lookups jump all over the indexes: with the whole file in the cache each page
            // is decrypted once (210 MB: 5 s instead of 11 s with the default cache), at the
            // cost of that much memory for the check, up to 512 MiB.
            const qint64 kib =
                Query(db, QStringLiteral("PRAGMA page_count")).open().value(0, 0).toLongLong() *
                Query(db, QStringLiteral("PRAGMA page_size")).open().value(0, 0).toLongLong() / 1024;
            db.execScript(
                QStringLiteral("PRAGMA cache_size=-%1;").arg(std::clamp<qint64>(kib + 1024, 2048, 524288)));
        }
        // integrity_check alone finds an index whose entries do not match its table.
        const QString result =
            Query(db, depth == StructureCheck::AgainstTables ? QStringLiteral("PRAGMA integrity_check(1)")
                                                             : QStringLiteral("PRAGMA quick_check"))
                .open()
                .value(0, 0)
                .toString();
        return result == QLatin1String("ok") ? QString() : result;
    }

    QString firstColumnNotNumeric(Database& db, const QString& table,
                                  const QStringList& columns) const override {
        QStringList which;
        QStringList any;
        for (const QString& c : columns) {
            const QString test =
                QStringLiteral("typeof(%1) not in ('integer','real')").arg(quoteIdentifier(c));
            // The names come from the program's own schema: no quote in them.
            which << QStringLiteral("when %1 then '%2'").arg(test, c);
            any << test;
        }
        const RecordSet bad = Query(db, QStringLiteral("select case %1 end from %2 where %3 limit 1")
                                            .arg(which.join(QLatin1Char(' ')), quoteIdentifier(table),
                                                 any.join(QStringLiteral(" or "))))
                                  .open();
        return bad.isEmpty() ? QString() : bad.value(0, 0).toString();
    }

    void foldLog(Database& db) const override {
        Query(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).open();
    }

    void compact(Database& db) const override {
        // VACUUM writes the new file through the log in one transaction: a full disk stops it
        // before the file changes. The checkpoint then folds it into the file and gives the space
        // back.
        Query(db, QStringLiteral("VACUUM")).exec();
        foldLog(db);
    }

    void changeKey(Database& db, const QString& newKey) const override {
        auto* c = dynamic_cast<SqlCipherConnection*>(db.connection());
        if (!c)
            throw DbError(QStringLiteral("数据库没有打开"), SQLITE_MISUSE);
        // The rewrite goes through a rollback journal: this version of the cipher cannot rewrite
        // a file whose pages partly live in a write-ahead log. The key is handed over as bytes,
        // never as SQL text.
        foldLog(db);
        db.execScript(QStringLiteral("PRAGMA journal_mode=DELETE;"));
        const QByteArray key = newKey.toUtf8();
        const int rc = sqlite3_rekey(c->handle(), key.constData(), key.size());
        db.execScript(QStringLiteral("PRAGMA journal_mode=WAL;"));
        if (rc != SQLITE_OK)
            throw DbError(QStringLiteral("数据库密码没有改成：%1").arg(QString::fromUtf8(sqlite3_errstr(rc))),
                          rc);
    }

    qint64 storedSize(Database& db) const override {
        return Query(db, QStringLiteral("PRAGMA page_count")).open().value(0, 0).toLongLong() *
               Query(db, QStringLiteral("PRAGMA page_size")).open().value(0, 0).toLongLong();
    }

    // like ignores the case of ASCII letters; the text columns are declared NOCASE, and so are
    // their indexes, so that = ignores it too and an index serves both.
    qlonglong otherTills(Database&) const override { return 0; }

    void continueKeysAfterCopy(Database&, const QString&) const override {
        // A new row's key is one more than the highest there.
    }

    QString likeIgnoringCase(const QString& column, const QString& parameter) const override {
        return column + QStringLiteral(" like ") + parameter;
    }

    QString equalsIgnoringCase(const QString& column, const QString& parameter) const override {
        return column + QLatin1Char('=') + parameter;
    }

    QString orderNullsLow(const QString& column, bool descending) const override {
        // SQLite's own order: NULL before every value.
        return descending ? column + QStringLiteral(" desc") : column;
    }

    QString numberAsText(const QString& expression) const override {
        // A CASE may mix texts and numbers here; the grid shows the number as it is stored.
        return expression;
    }
};

} // namespace

const Engine& sqlcipherEngine() {
    static const SqlCipherEngine engine;
    return engine;
}

} // namespace core
