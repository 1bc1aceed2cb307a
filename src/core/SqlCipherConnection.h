#pragma once

#include "core/Connection.h"
#include "core/Database.h"

#include <memory>

struct sqlite3;

namespace core {

// A connection to the encrypted file (or to a scratch database in memory) through SQLCipher.
class SqlCipherConnection final : public Connection {
public:
    // Opens the file with the key as Database::open describes. Throws DbError.
    static std::unique_ptr<SqlCipherConnection> openFile(const QString& path, const QString& key,
                                                         Database::Mode mode);
    static std::unique_ptr<SqlCipherConnection> openMemory();
    ~SqlCipherConnection() override;

    const Engine& engine() const override;
    std::unique_ptr<Statement> prepare(const QString& sql) override;
    void execScript(const QString& sql) override;

    sqlite3* handle() const { return handle_; }

private:
    explicit SqlCipherConnection(sqlite3* handle)
        : handle_(handle) {}
    static std::unique_ptr<SqlCipherConnection> openHandle(const QString& path, int flags);

    sqlite3* handle_;
};

} // namespace core
