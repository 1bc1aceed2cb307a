#pragma once

#include "core/Engine.h"

#include <QString>
#include <atomic>
#include <functional>

namespace core {

class TDM;
struct ServerAddress;

// Bytes copied so far of the whole file, reported after each read.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// The file's size in bytes, or 0 when it cannot be read.
qint64 fileSize(const QString& path);

// Copies source into target (which must not exist; it is created readable by its owner only)
// in reads of 4097 bytes, and flushes it to the disk before returning. Throws
// std::runtime_error with the system's text; a target begun is then removed.
void copyFileWithProgress(const QString& source, const QString& target, const CopyProgress& progress = {});

// Checks a whole file without writing anything to it: it opens with the key, it is this
// system's database (marker row, exactly the program's own schema), every page reads back sound,
// every index holds exactly its table's rows (AgainstTables; PagesOnly: every page carries its own
// HMAC instead), and money and count columns hold numbers. Throws DbError.
void checkDatabaseFile(const QString& path, const QString& key,
                       StructureCheck depth = StructureCheck::AgainstTables);

// The check of the shop's live database at start-up, through a read-only connection of its own
// that sees a consistent state while the program's connection writes: it can run in another
// thread. It checks every page's HMAC and reads every money and count value, but does not look
// every row up in every index (that would make a large shop wait at each start). stop, when given
// and set, ends it early (between reads and between tables), finding nothing.
void checkLiveDatabase(const QString& path, const QString& key, const std::atomic<bool>* stop = nullptr);

// What the shop's data takes: the file's size, or on a server what the program's tables take there.
qint64 databaseSize(TDM& dm);

// Checks a backup of a server's database without changing anything: pg_restore reads it whole,
// and it holds every table of the program in the schema of address (a restore puts them back
// where they came from). Throws DbError.
void checkServerDump(const QString& path, const ServerAddress& address);

// Copies the shop's database to target: the write-ahead log is folded into the file and the
// database held still for the copy, which is written under a temporary name beside target,
// flushed and checked, and only then takes target's name (replacing it). On any failure no file
// is left under target's name that was not there before. The connection stays open throughout.
// On a server: a pg_dump archive (custom format) of the program's schema, made and checked the
// same way; progress then reports the archive's size once it is done.
void backupDatabase(TDM& dm, const QString& target, const CopyProgress& progress = {});

// Replaces the shop's database by the backup at source. It is copied beside the database, and
// nothing else is touched before that copy has passed checkDatabaseFile; the current file is kept
// as safetyCopyPath(), and the switch is one rename. On any failure the previous database
// is in place and open. Throws DbError or std::runtime_error.
// On a server: from a backupDatabase archive, once it passed checkServerDump, by pg_restore in one
// transaction (all of it or nothing), while no other till is connected; then reopened and checked.
void restoreDatabase(TDM& dm, const QString& source, const CopyProgress& progress = {});

// Where restoreDatabase keeps the database it replaced (the one before the last restore).
QString safetyCopyPath(const QString& databasePath);

// Rewrites the database without its free pages, in place and in one transaction: on failure
// (a full disk) the file is unchanged. The result is checked before returning. Throws DbError.
// On a server the engine's compaction, which the other tills may go on working through.
void compactDatabase(TDM& dm);

// Why newKey cannot be the database's key, or an empty text: it must not be empty, begin or
// end with a blank (kavelo.ini does not keep those) or hold a control character.
QString newKeyProblem(const QString& newKey);

// Changes the key of the shop's encrypted file from oldKey (refused when the file does not open
// with it) to newKey. First a backup of it, checked whole, under
// backupFolder (its path is returned); then the file is re-encrypted in place and read whole
// with the new key (TDM::changeKey), and the new key is written to kavelo.ini. When kavelo.ini
// cannot be written the file gets its old key back. Throws DbError or std::runtime_error; the
// file then opens with the key kavelo.ini names.
QString changeDatabaseKey(TDM& dm, const QString& oldKey, const QString& newKey, const QString& backupFolder,
                          const CopyProgress& progress = {});

// Tests replace the rename that puts a restored file in place, to fail it on purpose; nullptr
// returns to the system's rename.
void setRenameForTests(std::function<bool(const QString& from, const QString& to)> rename);

} // namespace core
