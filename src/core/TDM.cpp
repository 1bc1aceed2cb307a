#include "core/TDM.h"

#include "core/DatabaseFiles.h"
#include "core/DatabaseSetup.h"
#include "core/Numbers.h"

#include <QHash>
#include <QSet>

namespace core {

namespace {

constexpr int kGenericError = 1;
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

[[noreturn]] void notOurs(const QString& why) {
    throw DbError(QStringLiteral("不是本系统的数据库文件：%1").arg(why), kNotADatabase);
}

// Every table of the program's schema with its columns, read from the schema itself.
const QHash<QString, QStringList>& requiredColumns() {
    static const QHash<QString, QStringList> required = [] {
        Database memory;
        memory.openMemory();
        memory.execScript(schemaSql());
        QHash<QString, QStringList> columns;
        const RecordSet tables =
            Query(memory, QStringLiteral("select name from sqlite_master where type='table'")).open();
        for (int i = 0; i < tables.rowCount(); ++i) {
            const QString table = tables.text(i, QStringLiteral("name"));
            const RecordSet info =
                Query(memory, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table))).open();
            for (int c = 0; c < info.rowCount(); ++c)
                columns[table] << info.text(c, QStringLiteral("name"));
        }
        return columns;
    }();
    return required;
}

// The first read is where a wrong key, a foreign or a damaged file shows itself. A damaged
// schema page can come back as the generic code with "malformed database schema": reading
// sqlite_master cannot fail for any other reason of that code, so it counts as damage.
QSet<QString> readTableNames(Database& db) {
    try {
        const RecordSet rs =
            Query(db, QStringLiteral("select name from sqlite_master where type='table'")).open();
        QSet<QString> names;
        for (int i = 0; i < rs.rowCount(); ++i)
            names << rs.text(i, QStringLiteral("name")).toLower();
        return names;
    } catch (const DbError& e) {
        throw DbError(e.text(), e.code() == kGenericError ? kCorrupt : e.code());
    }
}

// Reading an existing table of ours can only fail on damage (or a wrong key, which the first
// read has already ruled out).
template <class Read> auto readOrCorrupt(Read read) {
    try {
        return read();
    } catch (const DbError& e) {
        throw DbError(e.text(), e.code() == kNotADatabase ? kNotADatabase : kCorrupt);
    }
}

} // namespace

TDM::TDM(const QString& path, const QString& key)
    : path_(path)
    , key_(key) {
    openChecked();
}

void TDM::openChecked() {
    db_.open(path_, key_);
    try {
        const int version = verify(db_);
        db_.useDurableJournal();
        if (version < kSchemaVersion)
            upgradeSchema(db_);
    } catch (...) {
        db_.close();
        throw;
    }
}

void TDM::close() {
    db_.close();
}

void TDM::reopen() {
    openChecked();
}

void TDM::checkCopy(const QString& path) const {
    checkDatabaseFile(path, key_);
}

std::function<void()> TDM::wholeFileCheck() const {
    return [path = path_, key = key_] { checkLiveDatabase(path, key); };
}

int TDM::verify(Database& db) {
    const QSet<QString> tables = readTableNames(db);
    // An empty or foreign SQLite file opens fine; only our marker row proves it is ours.
    if (!tables.contains(QStringLiteral("database_flag")))
        notOurs(QStringLiteral("没有 DataBase_flag 表"));
    const RecordSet flag =
        readOrCorrupt([&] { return Query(db, QStringLiteral("select flag from DataBase_flag")).open(); });
    bool marked = false;
    for (int i = 0; i < flag.rowCount(); ++i)
        marked = marked || flag.text(i, QStringLiteral("flag")) == QLatin1String("Is_Member_data");
    if (!marked)
        notOurs(QStringLiteral("没有标记行"));
    const int version = readOrCorrupt([&] { return Query(db, QStringLiteral("PRAGMA user_version")).open(); })
                            .value(0, 0)
                            .toInt();
    if (version < kOldestSchemaVersion || version > kSchemaVersion)
        notOurs(QStringLiteral("数据库版本为 %1，本程序可以打开版本 %2 至 %3")
                    .arg(version)
                    .arg(kOldestSchemaVersion)
                    .arg(kSchemaVersion));
    for (auto it = requiredColumns().cbegin(); it != requiredColumns().cend(); ++it) {
        if (!tables.contains(it.key().toLower()))
            notOurs(QStringLiteral("缺少表 %1").arg(it.key()));
        // Preparing the statement proves every column is there; nothing is read or written. The
        // names are bracketed: a double-quoted name that is no column would silently be taken
        // as a text.
        QStringList bracketed;
        for (const QString& column : it.value())
            bracketed << QLatin1Char('[') + column + QLatin1Char(']');
        try {
            Query(db, QStringLiteral("select %1 from [%2] where 0")
                          .arg(bracketed.join(QLatin1Char(',')), it.key()));
        } catch (const DbError& e) {
            notOurs(QStringLiteral("表 %1 的结构不符：%2").arg(it.key(), e.text()));
        }
    }
    // No whole-file check here: it would read every page at every start, and the engine checks
    // each page it reads against the key anyway. Backups and restores check whole files.
    return version;
}

QString TDM::NextNumber(const QString& table, const QString& column) {
    const QString col = quoteIdentifier(column);
    const RecordSet rs =
        query(QStringLiteral("select %1 from %2 order by %1 desc ").arg(col, quoteIdentifier(table))).open();
    if (rs.isEmpty())
        return QStringLiteral("00001");
    const qlonglong next = toInteger(rs.value(0, 0).toString()) + 1;
    return QString::number(next).rightJustified(5, QLatin1Char('0'));
}

} // namespace core
