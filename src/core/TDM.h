#pragma once

#include "core/Database.h"
#include "core/Engine.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>

namespace core {

// The data module: owns the one connection to the shop's database for the whole run.
class TDM {
public:
    // The code of a DbError for a file of an older version that could not be upgraded; its text
    // says what to fix.
    static constexpr int kUpgradeRefused = 1001;

    // Opens and checks the database, writing nothing to the file until it is known to be ours
    // (then it adds what an older version lacks); throws DbError when the file is missing, the
    // key is wrong, or the file is not this system's database.
    TDM(const QString& path, const QString& key);
    // The shop's database on a PostgreSQL server, with the same checks (a server's database is
    // made at the program's version: it is never upgraded here).
    explicit TDM(const ServerAddress& server);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    Database& db() { return db_; }
    bool isOpen() const { return db_.isOpen(); }
    // Closes the connection (the last one checkpoints the write-ahead log into the file), for
    // whole-file work; every holder of db() keeps its reference across close() and reopen().
    void close();
    // Opens the file at path() again with the same checks as at start-up. Throws DbError.
    void reopen();
    // Whether key is the key the file is open with.
    bool opensWith(const QString& key) const { return !server_ && key == key_; }
    // Re-encrypts the file with newKey in place, holding it alone (SoleUse), then reads it whole
    // with the new key and opens it again with the start-up checks. On a failure after the
    // rewrite the file is given its old key back and opened with it. Throws DbError (on a
    // server: there is no key to change).
    void changeKey(const QString& newKey);
    // Checks another file (a backup, a restore candidate) whole, with this database's key,
    // writing nothing to it. Throws DbError. On a server: a backup archive of its database.
    // A backup just made needs only its pages checked (PagesOnly).
    void checkCopy(const QString& path, StructureCheck depth = StructureCheck::AgainstTables) const;
    // The same check of this database's own file, made to run in another thread on a connection
    // of its own while this one works; it ends early, finding nothing, once its argument (when
    // given) is set.
    std::function<void(const std::atomic<bool>* stop)> wholeFileCheck() const;
    // Waits until no check of wholeFileCheck() reads the file and keeps one from starting while
    // held: a backup, a restore, a compaction or a new key must not work on the file beside it.
    std::unique_lock<std::shared_mutex> waitForFileCheck() const;
    const QString& path() const { return path_; }
    // Whether the database is on a server (several tills) rather than in the encrypted file.
    bool onServer() const { return server_.has_value(); }
    const std::optional<ServerAddress>& server() const { return server_; }

    // Holds the database for work that replaces or rewrites it (a restore, a clearing of tables,
    // a compaction): every program that opens the file holds a shared lock on it while it has it
    // open, and this takes the lock for itself alone until it goes out of scope. Throws DbError
    // when another program (another till) has the file open: that program would go on writing
    // into the old file, and its sales would be lost. On a server: while another till is
    // connected to the database.
    class SoleUse {
    public:
        explicit SoleUse(TDM& dm);
        ~SoleUse();
        SoleUse(const SoleUse&) = delete;
        SoleUse& operator=(const SoleUse&) = delete;

    private:
        TDM& dm_;
        std::unique_lock<std::shared_mutex> noCheck_;
    };
    // The text of that refusal.
    static QString inUseElsewhereText();

    Query query(const QString& sql) { return Query(db_, sql); }

    // Next five-digit, zero-padded number after the highest value of table.column.
    QString NextNumber(const QString& table, const QString& column);

    // Checks, reading only, that an open connection holds this system's data: the key fits,
    // the marker row, a schema version this program knows, and every table and column it uses.
    // Returns the schema version. Throws DbError with code 26 (not a database, wrong key, or not
    // ours) or 11 (damaged).
    static int verify(Database& db);

private:
    void openChecked();
    void holdSharedLock();
    void releaseLock();

    Database db_;
    int lockFd_ = -1;
    QString path_;
    QString key_;
    std::optional<ServerAddress> server_;
    // Held shared by a running whole-file check; it may outlive this object in its thread.
    std::shared_ptr<std::shared_mutex> fileCheck_ = std::make_shared<std::shared_mutex>();
};

} // namespace core
