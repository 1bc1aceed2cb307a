#pragma once

#include "core/ServerAddress.h"

#include <QString>

namespace core {

// Site values and secrets kept in kavelo.ini in the application folder (beside the executable, or
// the user's data folder when installed from the package: see core/AppFolder.h). Every key is optional and
// falls back to the delivered default, so a fresh install needs no file. Never log or show these.
class Settings {
public:
    static QString appDir();       // the application folder
    static QString iniPath();      // kavelo.ini in that folder
    static QString databasePath(); // database/Kvdata.db in that folder

    // The database key; may be empty when the file says so, which callers must refuse. On a
    // server, the login's password (empty: PGPASSFILE or ~/.pgpass).
    static QString databasePassword();
    // Writes a new database key into kavelo.ini, every other line as it was, the file owner-only
    // and replaced in one rename: a failure leaves the old file. Throws std::runtime_error.
    static void setDatabasePassword(const QString& key);
    // [Database] Engine=postgresql: the shop's database is on a server several tills share;
    // anything else (by default sqlcipher) the encrypted file.
    static bool onServer();
    // [Database] Host, Port, Name, User, SslMode, Password and (optional) Schema.
    static ServerAddress serverAddress();
    static QString maintenanceAccessCode();
    static QString receiptPrinter();
    static QString receiptPdfFolder();
    static QString exportFolder();

    // Tests point the application folder somewhere else.
    static void overrideAppDir(const QString& dir);

private:
    static QString value(const char* key, const QString& fallback);
    static void setValue(const char* key, const QString& value);
};

} // namespace core
