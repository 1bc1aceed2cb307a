#pragma once

#include "core/Connection.h"
#include "core/ServerAddress.h"

#include <memory>

struct pg_conn;

namespace core {

// A connection to a PostgreSQL server through libpq. Statements keep the program's :name
// parameters; they go to the server as $1, $2, ... with their values as text, so no value ever
// becomes part of a statement.
class PgConnection final : public Connection {
public:
    // Throws DbError (code 14) when the server cannot be reached or refuses the login.
    static std::unique_ptr<PgConnection> open(const ServerAddress& address);
    ~PgConnection() override;

    const Engine& engine() const override;
    std::unique_ptr<Statement> prepare(const QString& sql) override;
    void execScript(const QString& sql) override;

    // Whether a transaction is open on this connection (one begun and not yet ended).
    bool inTransaction() const;

private:
    explicit PgConnection(pg_conn* conn)
        : conn_(conn) {}

    pg_conn* conn_;
};

// The name every till of the program's data at address connects under (the program's, with the
// schema where one is set): a restore counts the others by it, and an installation in another
// schema of the same database is not one of them.
QString tillName(const ServerAddress& address);

// The statement with each :name replaced by $n (the same name, the same n), names in order of
// first appearance; quoted texts and names are left alone.
QString numberedParameters(const QString& sql, QStringList* names);

} // namespace core
