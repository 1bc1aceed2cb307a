#pragma once

#include "core/Money.h"
#include "core/ServerAddress.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace core {

class Connection;
class Engine;
class Statement;

// Told on the GUI thread when a statement starts waiting for another program to let go of the
// file (true) and when the wait is over (false): the windows show a wait cursor meanwhile.
using BusyWaitObserver = void (*)(bool waiting);
void setBusyWaitObserver(BusyWaitObserver observer);
BusyWaitObserver busyWaitObserver();

// A statement the engine rejected, or a file it cannot use. Carries the engine's own text and
// its primary result code (26 = not a database or wrong key, 11 = corrupt).
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, int code, bool retryable = false);
    int code() const { return code_; }
    // Another writer's transaction stood in the way (a deadlock, a conflict): nothing of this one
    // was kept, and the whole operation may be tried again.
    bool retryable() const { return retryable_; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    int code_;
    bool retryable_;
};

// The rows of one result: column names plus values, read by column name ignoring letter case.
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(QStringList columns, QVector<QVector<QVariant>> rows);

    const QStringList& columns() const { return columns_; }
    int rowCount() const { return rows_.size(); }
    bool isEmpty() const { return rows_.isEmpty(); }
    int columnIndex(const QString& name) const; // -1 when absent
    QVariant value(int row, const QString& column) const;
    QVariant value(int row, int column) const { return rows_.at(row).at(column); }
    QString text(int row, const QString& column) const { return value(row, column).toString(); }
    // A number column as an exact decimal, binary noise of a REAL taken off.
    Money money(int row, const QString& column) const { return Money::fromStored(value(row, column)); }
    const QVector<QVariant>& row(int row) const { return rows_.at(row); }

private:
    QStringList columns_;
    QVector<QVector<QVariant>> rows_;
};

// Who works through a connection: the operator the operation log names for each change.
struct Actor {
    QString number;
    QString name;
};

// One connection to the shop's database: the encrypted file through SQLCipher (the key goes
// straight to the engine, never into SQL text) or a PostgreSQL server.
class Database {
public:
    // ReadOnlyCopy reads a file nobody else writes (a backup, a restore candidate) without
    // creating a log or lock file beside it, so that checking it leaves it byte for byte as it was.
    // ReadOnly reads a database another connection of this program may be writing, through its
    // log and locks.
    enum class Mode { OpenExisting, CreateNew, ReadOnlyCopy, ReadOnly };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file with the key, setting only what belongs to the connection: nothing is
    // written to an existing file. A wrong key or a foreign file shows itself only at the first
    // read (TDM checks that). An empty key is refused: a file without one would not be
    // encrypted. Throws DbError.
    void open(const QString& path, const QString& key, Mode mode = Mode::OpenExisting);
    // A scratch database in memory, for the program's own schema (never a shop's data).
    void openMemory();
    // The shop's database on a PostgreSQL server. Throws DbError (code 14 when the server cannot
    // be reached or refuses the login).
    void openServer(const ServerAddress& address);
    // A write-ahead log and full sync for money safety. This writes to the file: call it only
    // once the file is known to be ours.
    void useDurableJournal();
    void close();
    bool isOpen() const { return connection_ != nullptr; }
    const QString& path() const { return path_; }

    // What this engine does its own way: the SQL of its catalogue and settings, and the
    // fragments where engines differ.
    const Engine& engine() const;
    void execScript(const QString& sql); // several statements, no parameters
    qlonglong lastInsertKey();           // row key of the last row inserted
    // How many statements were prepared on this connection: what a screen costs per key.
    quint64 statementsPrepared() const { return prepared_; }
    // Called with each statement as it runs, its values written in: for checking which index a
    // statement uses. Never set in the program (values would include personal data).
    void setStatementObserver(std::function<void(const QString& sql)> observer) {
        observer_ = std::move(observer);
    }
    // The engine's own connection; none while closed.
    Connection* connection() const { return connection_.get(); }
    // Set at each login; kept across a reopen of the same shop (a restore, a new key).
    void setActor(const Actor& who) { actor_ = who; }
    const Actor& actor() const { return actor_; }

private:
    std::unique_ptr<Connection> connection_;
    Actor actor_;
    QString path_;
    quint64 prepared_ = 0;
    std::function<void(const QString&)> observer_;

    friend class Query;
};

// A prepared statement with named parameters written :name.
class Query {
public:
    Query(Database& db, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query(Query&& other) noexcept;

    Query& bind(const QString& name, const QVariant& value);
    bool hasParameter(const QString& name) const;
    RecordSet open(); // runs a select and returns its rows
    int exec();       // runs a write and returns the number of rows changed
    // Runs a select and hands each row over in turn without keeping them: for reading a large
    // result once.
    void forEachRow(const std::function<void(const QVector<QVariant>& row)>& visit);

private:
    void step(RecordSet* out, const std::function<void(const QVector<QVariant>&)>& visit = {});

    Database& db_;
    std::unique_ptr<Statement> stmt_;
};

// One operation = one transaction: rolls back on destruction unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

// How many times an operation is tried in all when other tills' transactions stand in its way.
constexpr int kConflictTries = 3;

// Runs operation, one whole transaction of its own, and again when another writer's transaction
// stood in its way (DbError::retryable(): nothing of the attempt was kept), up to kConflictTries
// times in all; then the last failure, whose text says nothing was saved, goes to the caller.
template <class Operation> auto retryConflicts(Operation&& operation) {
    for (int attempt = 1;; ++attempt) {
        try {
            return operation();
        } catch (const DbError& e) {
            if (!e.retryable() || attempt == kConflictTries)
                throw;
        }
    }
}

// Quotes a table or column name so that it can never change what a statement does.
QString quoteIdentifier(const QString& name);

} // namespace core
