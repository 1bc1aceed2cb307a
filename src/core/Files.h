#pragma once

#include <QString>

namespace core {

// Creates a new, empty file that only its owner can read and write (the database, its
// backups, settings the program writes). Throws std::runtime_error when the file exists
// already or cannot be made; an existing file is never touched.
void createOwnerOnlyFile(const QString& path);

// Removes a database file together with its write-ahead log and shared-memory files.
void removeDatabaseFiles(const QString& path);

} // namespace core
