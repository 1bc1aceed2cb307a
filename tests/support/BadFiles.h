#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace test {

// Files that are not a database this program may open, each made at path: "missing", "empty",
// "directory", "text", "plain SQLite", "another key", "truncated", "flipped byte", "another
// program" (our key, no marker table).
QStringList badFileKinds();
void makeBadFile(const QString& kind, const QString& path);

// The file's bytes' hash, or an empty array when it cannot be read.
QByteArray sha256(const QString& path);

} // namespace test
