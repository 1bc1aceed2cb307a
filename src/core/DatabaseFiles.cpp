#include "core/DatabaseFiles.h"

#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/PageCheck.h"
#include "core/PgConnection.h"
#include "core/ServerAddress.h"
#include "core/Settings.h"
#include "core/TDM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace core {

namespace {

constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;
constexpr qint64 kCopyChunk = 4097;

std::function<bool(const QString&, const QString&)>& renameOverride() {
    static std::function<bool(const QString&, const QString&)> rename;
    return rename;
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void failWith(const QString& what, int error) {
    throw std::runtime_error(QStringLiteral("%1：%2").arg(what, systemError(error)).toStdString());
}

// Closes a descriptor when the copy leaves, however it leaves.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

void writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failWith(QStringLiteral("写入文件失败"), errno);
        }
        data += n;
        size -= n;
    }
}

// A rename is on the disk only once its folder is.
void syncFolderOf(const QString& path) {
    Descriptor dir;
    dir.fd =
        ::open(nativePath(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0)
        ::fsync(dir.fd);
}

// Replaces to by from in one step.
void renameReplacing(const QString& from, const QString& to) {
    errno = 0;
    const bool renamed = renameOverride()
                             ? renameOverride()(from, to)
                             : ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0;
    if (!renamed)
        failWith(QStringLiteral("无法把 %1 改名为 %2").arg(from, to), errno ? errno : EIO);
    syncFolderOf(to);
}

void removeWalFiles(const QString& path) {
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

// After the last connection closed, the log is folded into the file and gone; a log still there
// means another program holds the database, and a copy of the file alone would miss its writes.
void requireNoPendingLog(const QString& path) {
    if (fileSize(path + QStringLiteral("-wal")) > 0)
        throw std::runtime_error(
            QStringLiteral("数据库正被其他程序使用，其日志尚未写回数据库文件。请关闭其他程序后重试。")
                .toStdString());
}

void reopenAfterFailure(TDM& dm) {
    if (!dm.isOpen())
        dm.reopen();
}

} // namespace

qint64 fileSize(const QString& path) {
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return st.st_size;
}

void copyFileWithProgress(const QString& source, const QString& target, const CopyProgress& progress) {
    Descriptor in;
    in.fd = ::open(nativePath(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0)
        failWith(QStringLiteral("无法读取文件 %1").arg(source), errno);
    struct stat st {};
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
        failWith(QStringLiteral("无法读取文件 %1").arg(source), S_ISDIR(st.st_mode) ? EISDIR : errno);
    const qint64 total = st.st_size;

    createOwnerOnlyFile(target);
    try {
        Descriptor out;
        out.fd = ::open(nativePath(target).constData(), O_WRONLY | O_CLOEXEC);
        if (out.fd < 0)
            failWith(QStringLiteral("无法写入文件 %1").arg(target), errno);
        char buffer[kCopyChunk];
        qint64 done = 0;
        for (;;) {
            const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                failWith(QStringLiteral("读取文件失败"), errno);
            }
            if (n == 0)
                break;
            writeAll(out.fd, buffer, n);
            done += n;
            if (progress)
                progress(done, total);
        }
        if (::fsync(out.fd) != 0)
            failWith(QStringLiteral("写入文件失败"), errno);
        const int fd = std::exchange(out.fd, -1);
        if (::close(fd) != 0)
            failWith(QStringLiteral("写入文件失败"), errno);
    } catch (...) {
        QFile::remove(target);
        throw;
    }
}

namespace {

// The columns declared REAL or INTEGER of every table the program makes: money, counts, flags.
// Not the key columns: they hold nothing but integers, and a file older than its keys has no
// column ID to read.
const QVector<QPair<QString, QStringList>>& numericColumns() {
    static const QVector<QPair<QString, QStringList>> columns = [] {
        QVector<QPair<QString, QStringList>> all;
        for (const SchemaTable& table : programSchema().tables) {
            QStringList numeric;
            for (const SchemaColumn& c : table.columns)
                if (!c.key && (c.type == QLatin1String("REAL") || c.type == QLatin1String("INTEGER")))
                    numeric << c.name;
            if (!numeric.isEmpty())
                all.append({table.name, numeric});
        }
        return all;
    }();
    return columns;
}

// Money and counts are compared and added up as numbers. A text in such a column compares as
// text (a balance check that lets any amount through), so a file holding one is refused.
void checkStorageClasses(Database& db, const std::atomic<bool>* stop) {
    for (const auto& [table, columns] : numericColumns()) {
        if (stop && *stop)
            return;
        const QString column = db.engine().firstColumnNotNumeric(db, table, columns);
        if (!column.isEmpty())
            throw DbError(
                QStringLiteral("不是本系统的数据库文件：表 %1 的列 %2 中有不是数字的值").arg(table, column),
                kNotADatabase);
    }
}

// Every page is checked against its HMAC, which also covers the free pages the engine's own
// checks skip. A restore candidate is then checked against its tables too: only that finds an
// index whose entries do not match its table, which would give wrong answers and which the next
// write through that index would make worse. The live file at start-up and a backup just made
// need not wait for that.
void checkWhole(Database& db, StructureCheck depth, const QString& path, const QString& key,
                const std::atomic<bool>* stop = nullptr) {
    TDM::verify(db);
    const PageCheck pages = checkPages(path, key, {}, stop);
    if (pages.outcome == PageCheck::Outcome::Stopped)
        return;
    QString problem = pages.problem;
    if (pages.outcome == PageCheck::Outcome::OtherLayout ||
        (pages.outcome == PageCheck::Outcome::Sound && depth == StructureCheck::AgainstTables)) {
        try {
            problem = db.engine().structureProblem(db, depth);
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("数据库文件已损坏：%1").arg(e.text()), kCorrupt);
        }
    }
    if (!problem.isEmpty())
        throw DbError(QStringLiteral("数据库文件已损坏：%1").arg(problem), kCorrupt);
    checkStorageClasses(db, stop);
}

} // namespace

void checkLiveDatabase(const QString& path, const QString& key, const std::atomic<bool>* stop) {
    Database db;
    db.open(path, key, Database::Mode::ReadOnly);
    checkWhole(db, StructureCheck::PagesOnly, path, key, stop);
}

void checkDatabaseFile(const QString& path, const QString& key, StructureCheck depth) {
    const QFileInfo info(path);
    if (!info.exists())
        throw DbError(QStringLiteral("文件不存在：%1").arg(path), 14);
    if (!info.isFile())
        throw DbError(QStringLiteral("不是一个文件：%1").arg(path), kNotADatabase);
    if (info.size() == 0)
        throw DbError(QStringLiteral("文件是空的：%1").arg(path), kNotADatabase);
    Database db;
    db.open(path, key, Database::Mode::ReadOnlyCopy);
    checkWhole(db, depth, path, key);
}

namespace {

// The server's own client tools (Debian's postgresql-client-15) before whatever PATH offers.
QString serverTool(const QString& name) {
    const QString own = QStringLiteral("/usr/lib/postgresql/15/bin/") + name;
    if (QFileInfo(own).isExecutable())
        return own;
    const QString onPath = QStandardPaths::findExecutable(name);
    if (onPath.isEmpty())
        throw std::runtime_error(QStringLiteral("找不到 PostgreSQL 的 %1 程序，请安装 postgresql-client-15。")
                                     .arg(name)
                                     .toStdString());
    return onPath;
}

// The schema the program's tables are in, as the server names it (an unquoted name is lower case).
QString schemaOf(const ServerAddress& address) {
    return address.schema.isEmpty() ? QStringLiteral("public") : address.schema.toLower();
}

// A value for a connection string, quoted so that nothing in it can start another keyword.
QString connectionValue(QString value) {
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// Runs one of the server's client tools with the address in its environment alone: the password
// never appears on a command line another user could list. While it runs, waiting is called about
// ten times a second (the dialog repaints). Returns what it wrote; throws with the tool's own error
// text when it fails.
QByteArray runServerTool(const QString& name, const QStringList& arguments, const ServerAddress& address,
                         const std::function<void()>& waiting, const QString& options = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto set = [&env](const char* key, const QString& value) {
        if (!value.isEmpty())
            env.insert(QLatin1String(key), value);
    };
    set("PGHOST", address.host);
    set("PGPORT", address.port);
    set("PGDATABASE", address.name);
    set("PGUSER", address.user);
    set("PGSSLMODE", address.sslMode);
    set("PGPASSWORD", address.password);
    set("PGOPTIONS", options);
    // Counted as a till of this program while it works: another till's restore waits for it.
    env.insert(QStringLiteral("PGAPPNAME"), tillName(address));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.setProgram(serverTool(name));
    tool.setArguments(arguments);
    tool.start();
    if (!tool.waitForStarted())
        throw std::runtime_error(
            QStringLiteral("无法运行 %1：%2").arg(name, tool.errorString()).toStdString());
    while (!tool.waitForFinished(100) && tool.state() != QProcess::NotRunning)
        if (waiting)
            waiting();
    const QByteArray output = tool.readAllStandardOutput();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
        throw std::runtime_error(
            QStringLiteral("%1 失败：%2").arg(name, why.isEmpty() ? tool.errorString() : why).toStdString());
    }
    return output;
}

// A file named as a tool's argument: absolute, so that no name (one starting with "-") can be read
// as an option. The tools are started with their arguments as a list, never through a shell.
QString fileArgument(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

// The table of contents of an archive as pg_restore lists it. Throws DbError when it is none.
QString archiveContents(const QString& path, const ServerAddress& address) {
    try {
        return QString::fromUtf8(runServerTool(QStringLiteral("pg_restore"),
                                               {QStringLiteral("--list"), fileArgument(path)}, address, {}));
    } catch (const std::runtime_error& e) {
        throw DbError(QStringLiteral("不是本系统的数据库备份：%1").arg(QString::fromUtf8(e.what())),
                      kNotADatabase);
    }
}

// The schema itself is the server's (it may hold more than the program's tables, and public holds
// the text type the tables use): a restore replaces what is in it, never the schema.
QString withoutSchemaEntries(const QString& contents) {
    static const QRegularExpression schemaEntry(
        QStringLiteral("^\\s*\\d+;\\s+\\d+\\s+\\d+\\s+(SCHEMA\\s+-|(COMMENT|ACL)\\s+-\\s+SCHEMA)\\s"));
    QStringList lines = contents.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.contains(schemaEntry))
            line.prepend(QLatin1Char(';'));
    return lines.join(QLatin1Char('\n'));
}

void backupServer(TDM& dm, const QString& target, const CopyProgress& progress) {
    const ServerAddress& address = *dm.server();
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part); // left by a backup that was cut off
    // Made first so that the archive, which holds the members' data, is its owner's alone.
    createOwnerOnlyFile(part);
    try {
        // pg_dump reads one consistent state while the tills go on working, and syncs the file.
        runServerTool(QStringLiteral("pg_dump"),
                      {QStringLiteral("--format=custom"), QStringLiteral("--schema=") + schemaOf(address),
                       QStringLiteral("--lock-wait-timeout=5s"), QStringLiteral("--file=") + part},
                      address, [&progress] {
                          if (progress)
                              progress(0, 0);
                      });
        const qint64 size = fileSize(part);
        if (progress)
            progress(size, size);
        dm.checkCopy(part);
        renameReplacing(part, target);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

void restoreServer(TDM& dm, const QString& source, const CopyProgress& progress) {
    const TDM::SoleUse alone(dm);
    const ServerAddress address = *dm.server();
    dm.checkCopy(source);
    QTemporaryFile list;
    if (!list.open() || list.write(withoutSchemaEntries(archiveContents(source, address)).toUtf8()) < 0 ||
        !list.flush())
        throw std::runtime_error(
            QStringLiteral("无法写入临时文件：%1").arg(list.errorString()).toStdString());
    const QString database = address.name.isEmpty()
                                 ? QStringLiteral("application_name=kavelo")
                                 : QStringLiteral("dbname=") + connectionValue(address.name);
    // One transaction: a failure anywhere leaves every table as it was. A till that connects in
    // the meantime and holds a table makes it give up rather than wait.
    runServerTool(
        QStringLiteral("pg_restore"),
        {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"), QStringLiteral("--clean"),
         QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
         QStringLiteral("--use-list=") + list.fileName(), QStringLiteral("--dbname=") + database,
         fileArgument(source)},
        address,
        [&progress] {
            if (progress)
                progress(0, 0);
        },
        QStringLiteral("-c lock_timeout=5s"));
    if (progress)
        progress(1, 1);
    dm.reopen();
}

} // namespace

qint64 databaseSize(TDM& dm) {
    return dm.onServer() ? dm.db().engine().storedSize(dm.db()) : fileSize(dm.path());
}

void checkServerDump(const QString& path, const ServerAddress& address) {
    const QFileInfo info(path);
    if (!info.exists())
        throw DbError(QStringLiteral("文件不存在：%1").arg(path), 14);
    if (!info.isFile())
        throw DbError(QStringLiteral("不是一个文件：%1").arg(path), kNotADatabase);
    static const QRegularExpression tableEntry(
        QStringLiteral("^\\s*\\d+;\\s+\\d+\\s+\\d+\\s+TABLE\\s+(?!DATA\\s)(\\S+)\\s+(\\S+)\\s"),
        QRegularExpression::MultilineOption);
    const QString contents = archiveContents(path, address);
    // A restore brings back data, never code: only the kinds of entry the program's own schema
    // is made of (no function, trigger, view or rule that would run in the tills' statements).
    static const QRegularExpression entry(QStringLiteral("^\\s*\\d+;\\s+\\d+\\s+\\d+\\s+(.*)$"),
                                          QRegularExpression::MultilineOption);
    static const QStringList allowed{
        QStringLiteral("TABLE DATA "), QStringLiteral("TABLE "),        QStringLiteral("INDEX "),
        QStringLiteral("CONSTRAINT "), QStringLiteral("SEQUENCE SET "), QStringLiteral("SEQUENCE OWNED BY "),
        QStringLiteral("SEQUENCE "),   QStringLiteral("DEFAULT "),      QStringLiteral("COMMENT "),
        QStringLiteral("SCHEMA "),     QStringLiteral("ACL ")};
    for (auto it = entry.globalMatch(contents); it.hasNext();) {
        const QString what = it.next().captured(1).trimmed();
        if (std::none_of(allowed.cbegin(), allowed.cend(),
                         [&what](const QString& kind) { return what.startsWith(kind); }))
            throw DbError(QStringLiteral("不是本系统的数据库备份：其中有本系统不会建立的对象 %1").arg(what),
                          kNotADatabase);
    }
    QSet<QString> tables;
    for (auto it = tableEntry.globalMatch(contents); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        tables << m.captured(1) + QLatin1Char('.') + m.captured(2);
    }
    const QString schema = schemaOf(address);
    QSet<QString> own;
    for (const SchemaTable& table : programSchema().tables) {
        const QString name = schema + QLatin1Char('.') + table.name.toLower();
        own << name;
        if (!tables.contains(name))
            throw DbError(QStringLiteral("不是本系统的数据库备份：没有表 %1").arg(name), kNotADatabase);
    }
    for (const QString& table : tables)
        if (!own.contains(table))
            throw DbError(QStringLiteral("不是本系统的数据库备份：多出表 %1").arg(table), kNotADatabase);
    // The list is only the archive's head: reading every row finds one cut short or damaged.
    try {
        runServerTool(QStringLiteral("pg_restore"), {QStringLiteral("--file=/dev/null"), fileArgument(path)},
                      address, {});
    } catch (const std::runtime_error& e) {
        throw DbError(QStringLiteral("数据库备份已损坏：%1").arg(QString::fromUtf8(e.what())), kCorrupt);
    }
}

namespace {
void copyOut(TDM& dm, const QString& target, const CopyProgress& progress) {
    if (dm.onServer()) {
        backupServer(dm, target, progress);
        return;
    }
    // Never a name that looks like a backup until the copy has passed its check.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part); // left by a backup that was cut off
    {
        const std::unique_lock<std::shared_mutex> noCheck = dm.waitForFileCheck();
        // The connection stays open (reopening can itself fail on a full disk); the log is folded
        // into the file and the write lock held, so that the file alone is the whole database and
        // nothing changes it while it is copied.
        std::optional<Transaction> still;
        for (int attempt = 0; !still; ++attempt) {
            dm.db().engine().foldLog(dm.db());
            still.emplace(dm.db());
            if (fileSize(dm.path() + QStringLiteral("-wal")) > 0) {
                still.reset();
                if (attempt == 2)
                    requireNoPendingLog(dm.path());
            }
        }
        copyFileWithProgress(dm.path(), part, progress);
    }
    try {
        dm.checkCopy(part, StructureCheck::PagesOnly);
        renameReplacing(part, target);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}
} // namespace

// The maintenance operations are logged once done: a file operation has no transaction to share,
// and a row written before could claim a backup that never came to be.
void backupDatabase(TDM& dm, const QString& target, const CopyProgress& progress) {
    copyOut(dm, target, progress);
    writeAudit(dm.db(), {audit::kBackup, QStringLiteral("数据备份到 %1").arg(target), target});
}

QString newKeyProblem(const QString& newKey) {
    if (newKey.isEmpty())
        return QStringLiteral("新密码不能为空。");
    if (newKey.trimmed() != newKey)
        return QStringLiteral("新密码的开头和结尾不能是空格。");
    for (const QChar c : newKey)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("新密码不能含有控制字符。");
    return QString();
}

QString changeDatabaseKey(TDM& dm, const QString& oldKey, const QString& newKey, const QString& backupFolder,
                          const CopyProgress& progress) {
    if (!dm.opensWith(oldKey))
        throw std::runtime_error(dm.onServer() ? "服务器上的数据库没有数据库密码，它由服务器的登录保护。"
                                               : "原密码不正确。");
    if (const QString problem = newKeyProblem(newKey); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    if (!QDir().mkpath(backupFolder))
        throw std::runtime_error(QStringLiteral("无法建立备份文件夹 %1").arg(backupFolder).toStdString());
    const QString backup = QDir(backupFolder)
                               .filePath(Clock::now().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
                                         QStringLiteral("-修改密码前.bak"));
    backupDatabase(dm, backup, progress);
    dm.changeKey(newKey);
    try {
        Settings::setDatabasePassword(newKey);
    } catch (...) {
        // The file must open with the key kavelo.ini still names.
        dm.changeKey(oldKey);
        throw;
    }
    // Never the keys themselves: only that the key changed, and where the backup is.
    writeAudit(dm.db(), {audit::kDatabaseKey, QStringLiteral("修改数据库密码，修改前的备份：%1").arg(backup),
                         dm.path()});
    return backup;
}

QString safetyCopyPath(const QString& databasePath) {
    return databasePath + QStringLiteral(".before-restore");
}

namespace {
void copyIn(TDM& dm, const QString& source, const CopyProgress& progress) {
    if (dm.onServer()) {
        restoreServer(dm, source, progress);
        return;
    }
    const TDM::SoleUse alone(dm);
    const QString live = dm.path();
    const QString incoming = live + QStringLiteral(".restore");
    const QString safety = safetyCopyPath(live);
    QFile::remove(incoming);
    copyFileWithProgress(source, incoming, progress);
    try {
        // What is checked is the very bytes that will become the database, before the live file
        // is touched: checking the chosen file as well would only read it twice.
        dm.checkCopy(incoming);
        dm.close();
        requireNoPendingLog(live);
        // The file being replaced stays reachable under the safety name; a hard link costs no
        // copy, a copy is the fallback where links are not possible.
        QFile::remove(safety);
        if (::link(nativePath(live).constData(), nativePath(safety).constData()) != 0)
            copyFileWithProgress(live, safety);
        removeWalFiles(live);
        renameReplacing(incoming, live);
    } catch (...) {
        QFile::remove(incoming);
        reopenAfterFailure(dm);
        throw;
    }
    try {
        dm.reopen();
    } catch (...) {
        // The new file passed its checks but does not open: the previous one goes back.
        removeWalFiles(live);
        if (::rename(nativePath(safety).constData(), nativePath(live).constData()) == 0)
            syncFolderOf(live);
        dm.reopen();
        throw;
    }
}
} // namespace

void restoreDatabase(TDM& dm, const QString& source, const CopyProgress& progress) {
    copyIn(dm, source, progress);
    // Into the log as restored: what the backup holds, and then that it was brought back.
    writeAudit(dm.db(), {audit::kRestore, QStringLiteral("从 %1 恢复数据").arg(source), source});
}

void compactDatabase(TDM& dm) {
    // The file is rewritten under the other programs' feet; the server frees space in place while
    // they work.
    std::optional<TDM::SoleUse> alone;
    if (!dm.onServer())
        alone.emplace(dm);
    Database& db = dm.db();
    db.engine().compact(db);
    const QString problem = db.engine().structureProblem(db, StructureCheck::PagesOnly);
    if (!problem.isEmpty())
        throw DbError(QStringLiteral("数据库文件已损坏：%1").arg(problem), kCorrupt);
    writeAudit(db, {audit::kCompact, QStringLiteral("压缩数据库"), dm.onServer() ? QString() : dm.path()});
}

void setRenameForTests(std::function<bool(const QString& from, const QString& to)> rename) {
    renameOverride() = std::move(rename);
}

} // namespace core
