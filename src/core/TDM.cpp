#include "core/TDM.h"

#include "core/DatabaseFiles.h"
#include "core/DatabaseSetup.h"
#include "core/Numbers.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace core {

namespace {

constexpr int kGenericError = 1;
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;
constexpr int kBusy = 5;

[[noreturn]] void notOurs(const QString& why) {
    throw DbError(QStringLiteral("不是本系统的数据库文件：%1").arg(why), kNotADatabase);
}

// The same statement however it was laid out: runs of blanks as one, none around brackets and
// commas.
QString normalisedSql(const QString& sql) {
    static const QRegularExpression around(QStringLiteral("\\s*([(),])\\s*"));
    return sql.simplified().replace(around, QStringLiteral("\\1"));
}

// A file's schema objects, each statement blank-normalised (empty for the indexes the engine
// makes for UNIQUE).
QVector<SchemaObject> readSchema(Database& db) {
    QVector<SchemaObject> objects = db.engine().schemaObjects(db);
    for (SchemaObject& o : objects)
        o.sql = normalisedSql(o.sql);
    return objects;
}

// The schema the program itself makes for a file of this version. Tables that got their key
// column with version 6 are, in an older file, what they were before it; the upgrade rebuilds
// them.
QVector<SchemaObject> expectedSchema(const Engine& engine, int version) {
    QVector<SchemaObject> schema;
    for (SchemaObject o : engine.ownObjects(programSchema(version).objects)) {
        if (version < kKeyedSchemaVersion && o.type == QLatin1String("table") && keyAddedWithVersion6(o.sql))
            o.sql = tableBeforeVersion6(o.sql);
        o.sql = normalisedSql(o.sql);
        schema.append(o);
    }
    return schema;
}

QString kindName(const QString& type) {
    if (type == QLatin1String("table"))
        return QStringLiteral("表");
    if (type == QLatin1String("index"))
        return QStringLiteral("索引");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    return type;
}

// The first way the file's schema differs from the program's own, or an empty text. A file of an
// older version may lack the indexes its upgrade adds; nothing else may be missing, and nothing
// may be there that the program does not make: a trigger or a view would run code of the file's
// author, a changed table or index could drop a constraint the program relies on.
QString schemaDifference(const Engine& engine, const QVector<SchemaObject>& file, int version) {
    const QVector<SchemaObject> expected = expectedSchema(engine, version);
    QHash<QString, const SchemaObject*> own;
    for (const SchemaObject& o : expected)
        own.insert(o.name.toLower(), &o);
    QSet<QString> seen;
    for (const SchemaObject& o : file) {
        const SchemaObject* mine = own.value(o.name.toLower());
        if (!mine || mine->type != o.type)
            return QStringLiteral("多出%1 %2").arg(kindName(o.type), o.name);
        if (engine.comparesDefinitions() && mine->sql != o.sql)
            return QStringLiteral("%1 %2 的定义不符").arg(kindName(o.type), o.name);
        seen << o.name.toLower();
    }
    for (const SchemaObject& o : expected) {
        if (seen.contains(o.name.toLower()))
            continue;
        const bool addedByUpgrade = o.type == QLatin1String("index") && !o.sql.isEmpty();
        if (!(addedByUpgrade && version < kSchemaVersion))
            return QStringLiteral("缺少%1 %2").arg(kindName(o.type), o.name);
    }
    return QString();
}

// Where the engine's definitions cannot be compared with the program's text, each table's columns
// are compared instead: names and kinds (text, number, integer), in order.
QString columnDifference(Database& db, int version) {
    for (const SchemaTable& own : programSchema(version).tables) {
        const QVector<SchemaColumn> found = db.engine().tableColumns(db, own.name);
        if (found.size() != own.columns.size())
            return QStringLiteral("表 %1 的列数不符").arg(own.name);
        for (int i = 0; i < found.size(); ++i)
            if (found.at(i).name.compare(own.columns.at(i).name, Qt::CaseInsensitive) != 0 ||
                found.at(i).type != own.columns.at(i).type)
                return QStringLiteral("表 %1 的列 %2 不符").arg(own.name, own.columns.at(i).name);
    }
    return QString();
}

// The first read is where a wrong key, a foreign or a damaged file shows itself. A damaged
// schema page can come back as the generic code with "malformed database schema": reading
// the catalogue cannot fail for any other reason of that code, so it counts as damage.
QSet<QString> readTableNames(Database& db) {
    try {
        QSet<QString> names;
        for (const QString& name : db.engine().tableNames(db))
            names << name.toLower();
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

TDM::TDM(const ServerAddress& server)
    : server_(server) {
    openChecked();
}

TDM::~TDM() {
    releaseLock();
}

QString TDM::inUseElsewhereText() {
    return QStringLiteral("另一个程序（或另一台收银机）正打开着这个数据库，本次操作没有进行。\r\n"
                          "请先关闭其它所有使用这个数据库的本软件，再重试。");
}

// An flock on a descriptor of its own: the engine's own locks are fcntl locks on other
// descriptors, and the two kinds do not meet.
void TDM::holdSharedLock() {
    releaseLock();
    lockFd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (lockFd_ < 0)
        throw DbError(QStringLiteral("无法打开数据库文件：%1").arg(path_), 14);
    if (::flock(lockFd_, LOCK_SH | LOCK_NB) != 0) {
        releaseLock();
        throw DbError(QStringLiteral("数据库正在被另一个程序恢复或整理，请稍后再打开。"), kBusy);
    }
}

void TDM::releaseLock() {
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
}

TDM::SoleUse::SoleUse(TDM& dm)
    : dm_(dm)
    , noCheck_(dm.waitForFileCheck()) {
    if (dm_.onServer()) {
        // Every till of this data connects under one name; another one still connected would go
        // on writing into what is being replaced.
        const qlonglong others = dm_.db_.engine().otherTills(dm_.db_);
        if (others > 0)
            throw DbError(inUseElsewhereText(), kBusy);
        return;
    }
    if (dm_.lockFd_ < 0 || ::flock(dm_.lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // A failed conversion may have dropped the shared lock: take it again.
        if (dm_.lockFd_ >= 0)
            ::flock(dm_.lockFd_, LOCK_SH | LOCK_NB);
        throw DbError(inUseElsewhereText(), kBusy);
    }
}

TDM::SoleUse::~SoleUse() {
    // After a restore the descriptor is that of the new file, locked shared already.
    if (dm_.lockFd_ >= 0)
        ::flock(dm_.lockFd_, LOCK_SH | LOCK_NB);
}

namespace {
// Why an upgrade could not be made, and what the shop can do about it.
QString upgradeRefusedText(Database& db) {
    const RecordSet twins =
        Query(db, QStringLiteral("select 用户名 from manager group by 用户名 having count(*) > 1 limit 1"))
            .open();
    const QString what =
        twins.isEmpty()
            ? QStringLiteral("升级时出错。请把数据库文件交给技术支持检查。")
            : QStringLiteral(
                  "有多个操作员的用户名都是“%1”，新版本要求每个用户名只用一次。\r\n"
                  "请先用原来版本的软件在“操作员设置”中给重名的操作员改名（或删除），再用本版本打开。")
                  .arg(twins.value(0, 0).toString());
    return QStringLiteral(
               "数据库文件需要升级到本版本的格式，但升级没有完成，文件保持原样，本软件不能使用它：\r\n") +
           what;
}
} // namespace

void TDM::openChecked() {
    if (server_) {
        db_.openServer(*server_);
        try {
            // A server database starts at version 6; the tills of one shop are all updated
            // together, and the first to connect brings it up to date.
            const int version = verify(db_);
            if (version < kKeyedSchemaVersion)
                notOurs(QStringLiteral("服务器上的数据库版本与本程序的不同"));
            if (version < kSchemaVersion && !upgradeSchema(db_))
                throw DbError(upgradeRefusedText(db_), kUpgradeRefused);
        } catch (...) {
            db_.close();
            throw;
        }
        return;
    }
    db_.open(path_, key_);
    try {
        const int version = verify(db_);
        holdSharedLock();
        // Before anything else is written: a failed upgrade leaves the file exactly as it was,
        // and the program does not go on with a file it could not bring up to date.
        if (version < kSchemaVersion && !upgradeSchema(db_))
            throw DbError(upgradeRefusedText(db_), kUpgradeRefused);
        db_.useDurableJournal();
    } catch (...) {
        releaseLock();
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

void TDM::changeKey(const QString& newKey) {
    if (server_) {
        db_.engine().changeKey(db_, newKey); // refuses
        return;
    }
    SoleUse sole(*this);
    const QString oldKey = key_;
    db_.engine().changeKey(db_, newKey);
    try {
        db_.close();
        checkDatabaseFile(path_, newKey);
        key_ = newKey;
        openChecked();
    } catch (...) {
        // kavelo.ini still names the old key: the file must open with it.
        try {
            if (db_.isOpen())
                db_.close();
            db_.open(path_, newKey);
            db_.engine().changeKey(db_, oldKey);
        } catch (...) {
        }
        key_ = oldKey;
        if (db_.isOpen())
            db_.close();
        openChecked();
        throw;
    }
}

void TDM::checkCopy(const QString& path, StructureCheck depth) const {
    if (server_)
        checkServerDump(path, *server_);
    else
        checkDatabaseFile(path, key_, depth);
}

std::function<void(const std::atomic<bool>*)> TDM::wholeFileCheck() const {
    if (server_)
        return [](const std::atomic<bool>*) {}; // the server checks its own pages
    return [path = path_, key = key_, busy = fileCheck_](const std::atomic<bool>* stop) {
        // Whole-file work begun first checks or rewrites the file itself, perhaps under another key.
        const std::shared_lock<std::shared_mutex> reading(*busy, std::try_to_lock);
        if (reading.owns_lock())
            checkLiveDatabase(path, key, stop);
    };
}

std::unique_lock<std::shared_mutex> TDM::waitForFileCheck() const {
    return std::unique_lock<std::shared_mutex>(*fileCheck_);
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
    const int version = readOrCorrupt([&] { return db.engine().schemaVersion(db); });
    if (version < kOldestSchemaVersion || version > kSchemaVersion)
        notOurs(QStringLiteral("数据库版本为 %1，本程序可以打开版本 %2 至 %3")
                    .arg(version)
                    .arg(kOldestSchemaVersion)
                    .arg(kSchemaVersion));
    QString difference =
        schemaDifference(db.engine(), readOrCorrupt([&] { return readSchema(db); }), version);
    if (difference.isEmpty() && !db.engine().comparesDefinitions())
        difference = readOrCorrupt([&] { return columnDifference(db, version); });
    if (!difference.isEmpty())
        notOurs(QStringLiteral("数据库结构与本程序的不同：%1").arg(difference));
    // No whole-file check here: it would read every page at every start, and the engine checks
    // each page it reads against the key anyway. Backups and restores check whole files.
    return version;
}

QString TDM::NextNumber(const QString& table, const QString& column) {
    const QString col = quoteIdentifier(column);
    const RecordSet rs =
        query(QStringLiteral("select %1 from %2 order by %1 desc limit 1").arg(col, quoteIdentifier(table)))
            .open();
    if (rs.isEmpty())
        return QStringLiteral("00001");
    const qlonglong next = toInteger(rs.value(0, 0).toString()) + 1;
    return QString::number(next).rightJustified(5, QLatin1Char('0'));
}

} // namespace core
