#pragma once

#include <QString>

namespace core {

// Where a PostgreSQL server holds the shop's database, and who connects. An empty password lets
// the client library look in PGPASSFILE or ~/.pgpass; an empty host, port or user, its own
// defaults (the PG* variables, the local socket). Never logged or shown: it may carry a password.
struct ServerAddress {
    QString host;
    QString port;
    QString name;
    QString user;
    QString password;
    QString sslMode;
    // The schema the program's tables live in (citext comes from public); empty: the server's
    // default search path. Tests give each fixture a schema of its own.
    QString schema;
};

} // namespace core
