#pragma once

#include "core/Database.h"

#include <QString>

namespace core {

// The data module: owns the one connection to the shop's database for the whole run.
class TDM {
public:
    // Opens and checks the database; throws DbError when the file is missing, the key is
    // wrong, or the file is not this system's database.
    TDM(const QString& path, const QString& key);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    static TDM& DM(); // the instance of this run
    static bool exists();

    Database& db() { return db_; }
    const QString& path() const { return path_; }

    Query query(const QString& sql) { return Query(db_, sql); }

    // Next five-digit, zero-padded number after the highest value of table.column.
    QString NextNumber(const QString& table, const QString& column);

    // Checks that an open connection really holds this system's data.
    static void verify(Database& db);

private:
    Database db_;
    QString path_;
};

} // namespace core
