#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace core {

class Database;

// One object of a schema as the engine's catalogue holds it: table, index (sql empty for those
// the engine makes for UNIQUE), trigger or view.
struct SchemaObject {
    QString type;
    QString name;
    QString table; // the table an index belongs to
    QString sql;
};
struct SchemaColumn {
    QString name;
    QString type; // as declared, upper case: TEXT, REAL, INTEGER
    bool key = false;
};

// How thoroughly a whole database is checked: its pages and structure only, or also every
// index entry against its table.
enum class StructureCheck { PagesOnly, AgainstTables };

// What one database engine does its own way. The stores write their SQL once, in what every
// engine understands; whatever only one engine understands (its catalogue, its settings, how a
// writing transaction starts, how a case-insensitive match is written) is asked of the engine
// here, and each engine's implementation is the only place that holds such SQL.
class Engine {
public:
    virtual ~Engine() = default;

    // Connection settings that write nothing to the database: hardening for files a user brings
    // in.
    virtual void configureConnection(Database& db) const = 0;
    // Settings for money safety that write to the database: only once it is known to be ours.
    virtual void useDurableJournal(Database& db) const = 0;
    // Starts a transaction that will write, taking the write lock at once: a transaction that
    // only read first could not always go on to write.
    virtual void beginWriting(Database& db) const = 0;
    // The key of the row the last insert on this connection made.
    virtual qlonglong lastInsertKey(Database& db) const = 0;
    // Runs statement inside the caller's transaction. When it breaks a constraint (a unique
    // value already taken, a value missing), nothing of it is kept, the transaction goes on and
    // the result is false; any other failure throws DbError.
    virtual bool runUnlessConstraintBroken(Database& db, const std::function<void()>& statement) const = 0;

    // The version of the program's schema stored in the database (0 when none was ever set).
    virtual int schemaVersion(Database& db) const = 0;
    virtual void setSchemaVersion(Database& db, int version) const = 0;
    // Every table, index, trigger and view, in the order they were made.
    virtual QVector<SchemaObject> schemaObjects(Database& db) const = 0;
    // What this engine makes of the program's own objects (as the embedded engine's catalogue
    // holds them), in the order they are made: its own statements and names.
    virtual QVector<SchemaObject> ownObjects(const QVector<SchemaObject>& program) const = 0;
    // A script of the program's own statements (as the embedded engine takes them: a table, a
    // column added on a line of its own) in this engine's column types.
    virtual QString ownStatements(const QString& script) const = 0;
    // Whether schemaObjects gives definitions comparable to ownObjects' (else only the names are).
    virtual bool comparesDefinitions() const = 0;
    // Makes the program's tables and indexes in an empty database, inside the caller's transaction.
    virtual void createSchema(Database& db, const QVector<SchemaObject>& program) const = 0;
    // The names of the tables, in any order.
    virtual QStringList tableNames(Database& db) const = 0;
    virtual QVector<SchemaColumn> tableColumns(Database& db, const QString& table) const = 0;
    // Fills table from source, every row keeping its engine row key as its ID column. Only an
    // engine whose rows had keys of their own before they had an ID column does this.
    virtual void copyKeepingRowKeys(Database& db, const QString& table, const QString& source,
                                    const QStringList& columns) const = 0;

    // After rows were copied into table with their keys: new rows get keys after the highest.
    virtual void continueKeysAfterCopy(Database& db, const QString& table) const = 0;

    // The first problem the engine finds in the whole database, or an empty text when it finds
    // none. Throws DbError when the database cannot be read.
    virtual QString structureProblem(Database& db, StructureCheck depth) const = 0;
    // The first of columns (program-made names) of table holding a value that is not a number,
    // or an empty text.
    virtual QString firstColumnNotNumeric(Database& db, const QString& table,
                                          const QStringList& columns) const = 0;
    // Writes whatever the engine still holds aside (a write-ahead log) into the database itself.
    virtual void foldLog(Database& db) const = 0;
    // Rewrites the database without its free space.
    virtual void compact(Database& db) const = 0;
    // Re-encrypts the whole database with another key, in place, the connection holding it alone;
    // the server's database has no key of its own and refuses. Throws DbError.
    virtual void changeKey(Database& db, const QString& newKey) const = 0;
    // How many other programs (other tills) have this database open as this one has, as far as
    // the engine can tell; the file engine leaves that to TDM's lock on the file.
    virtual qlonglong otherTills(Database& db) const = 0;
    // The bytes the program's data takes in the database (its tables with their indexes), as the
    // engine counts them: what the maintenance dialog shows where there is no file to measure.
    virtual qint64 storedSize(Database& db) const = 0;

    // SQL fragments. column is a column expression of the program's, parameter a :name. Both
    // ignore the letter case of Latin letters, as the text columns compare and as their indexes
    // are ordered, so that an index on the column serves them.
    // column matches the like pattern bound to parameter (% and _ are wildcards).
    virtual QString likeIgnoringCase(const QString& column, const QString& parameter) const = 0;
    virtual QString equalsIgnoringCase(const QString& column, const QString& parameter) const = 0;
    // column in ascending or descending order, a NULL counting as lower than every value (first
    // when ascending, last when descending), as the list pager's conditions expect.
    virtual QString orderNullsLow(const QString& column, bool descending) const = 0;
    // A number expression as the text the grid shows for it, for a column that shows a text
    // instead in some rows.
    virtual QString numberAsText(const QString& expression) const = 0;
};

// The encrypted file of SQLCipher, the embedded default.
const Engine& sqlcipherEngine();
// A PostgreSQL server that several tills share.
const Engine& postgresqlEngine();

} // namespace core
