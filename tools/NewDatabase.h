#pragma once

// Shared by the tools that create a database: the checks before anything is written.

#include "core/Settings.h"

#include <QFileInfo>
#include <QString>
#include <cstdio>

namespace tools {

// The key for a new database at path, or an empty text after telling why there is none: the
// file exists (it is never overwritten), or kavelo.ini holds an empty key (no unencrypted file).
inline QString keyForNewDatabase(const char* tool, const QString& path) {
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s: %s already exists; not overwritten\n", tool, qPrintable(path));
        return QString();
    }
    const QString key = core::Settings::databasePassword();
    if (key.isEmpty())
        std::fprintf(stderr,
                     "%s: Database/Password in %s is empty; an unencrypted database is never created\n", tool,
                     qPrintable(core::Settings::iniPath()));
    return key;
}

} // namespace tools
