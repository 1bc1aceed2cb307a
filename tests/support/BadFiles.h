#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace test {

// Files that are not a database this program may open, each made at path: "missing", "empty",
// "directory", "text", "plain SQLite", "another key", "truncated", "flipped byte", "another
// program" (our key, no marker table).
// Then files of ours that someone changed to run code or to lift a rule: "trigger on sales",
// "trigger promoting", "card not unique", "balance as text", "index out of step"; and one damaged
// where no table reads: "damaged free page". The program must name what is wrong with each:
// badFileReason gives a part of that text (empty for the first kinds).
QStringList badFileKinds();
void makeBadFile(const QString& kind, const QString& path);
QString badFileReason(const QString& kind);

// The file's bytes' hash, or an empty array when it cannot be read.
QByteArray sha256(const QString& path);

} // namespace test
