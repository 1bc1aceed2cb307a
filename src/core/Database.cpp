#include "core/Database.h"

#include "core/Engine.h"
#include "core/Money.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <sqlcipher/sqlite3.h>

namespace core {

DbError::DbError(const QString& message, int code)
    : std::runtime_error(message.toStdString())
    , code_(code) {}

namespace {

// The engine's error with its text and primary code.
DbError engineError(const QString& text, int rc) {
    const int code = rc & 0xff;
    // The engine's words alone do not tell the operator that nothing was kept.
    if (code == SQLITE_FULL || code == SQLITE_IOERR)
        return DbError(
            QStringLiteral("无法写入数据库文件（磁盘已满或不能写入），本次操作没有保存。\n") + text, code);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return DbError(QStringLiteral("数据正在被另一个程序（或另一台收银机）使用，本次操作没有保存。"
                                      "请稍后再试。\n") +
                           text,
                       code);
    return DbError(text, code);
}

// Another program holds the file: wait for it up to kBusyWaitMs. The windows are told when a wait
// on the GUI thread starts (they show the wait cursor) and when it is over: once the program is
// back in its event loop, or at once when the wait gives up, before the error box.
constexpr int kBusyWaitMs = 5000;
constexpr int kBusyStepMs = 20;

BusyWaitObserver busyObserver = nullptr;
bool busyShown = false; // GUI thread only

void endBusyWait() {
    if (busyShown) {
        busyShown = false;
        if (busyObserver)
            busyObserver(false);
    }
}

int waitWhileBusy(void*, int attempts) {
    const bool onGuiThread = busyObserver && QCoreApplication::instance() &&
                             QThread::currentThread() == QCoreApplication::instance()->thread();
    if (attempts * kBusyStepMs >= kBusyWaitMs) {
        if (onGuiThread)
            endBusyWait();
        return 0;
    }
    if (onGuiThread && !busyShown) {
        busyShown = true;
        busyObserver(true);
        QTimer::singleShot(0, QCoreApplication::instance(), &endBusyWait);
    }
    QThread::msleep(kBusyStepMs);
    return 1;
}

[[noreturn]] void fail(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw engineError(QString::fromUtf8(msg), rc);
}

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(db, rc);
}

QVariant columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

} // namespace

RecordSet::RecordSet(QStringList columns, QVector<QVector<QVariant>> rows)
    : columns_(std::move(columns))
    , rows_(std::move(rows)) {}

int RecordSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RecordSet::value(int row, const QString& column) const {
    const int i = columnIndex(column);
    if (i < 0)
        throw DbError(QStringLiteral("没有名为 %1 的列").arg(column), SQLITE_ERROR);
    return rows_.at(row).at(i);
}

Database::~Database() {
    close();
}

void Database::open(const QString& path, const QString& key, Mode mode) {
    close();
    if (key.isEmpty())
        throw DbError(QStringLiteral("数据库密码为空：不能打开或创建未加密的数据库文件。"), SQLITE_MISUSE);
    if (mode == Mode::ReadOnlyCopy) {
        // immutable: no -wal/-shm and no locks, which a plain read-only open would create.
        openHandle(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"),
                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX);
        path_ = path;
    } else if (mode == Mode::ReadOnly) {
        openHandle(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
    } else {
        openHandle(path, SQLITE_OPEN_READWRITE | (mode == Mode::CreateNew ? SQLITE_OPEN_CREATE : 0) |
                             SQLITE_OPEN_FULLMUTEX);
    }
    try {
        const QByteArray k = key.toUtf8();
        check(handle_, sqlite3_key(handle_, k.constData(), k.size()));
        engine().configureConnection(*this);
        sqlite3_busy_handler(handle_, &waitWhileBusy, nullptr);
        if (mode == Mode::CreateNew)
            useDurableJournal();
    } catch (...) {
        close();
        throw;
    }
}

void Database::openMemory() {
    close();
    openHandle(QStringLiteral(":memory:"),
               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
}

void Database::openHandle(const QString& path, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw engineError(msg, rc);
    }
    handle_ = db;
    path_ = path;
}

void Database::useDurableJournal() {
    engine().useDurableJournal(*this);
}

const Engine& Database::engine() const {
    return sqlcipherEngine();
}

void Database::close() {
    if (handle_) {
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
}

qlonglong Database::lastInsertKey() {
    return engine().lastInsertKey(*this);
}

void Database::execScript(const QString& sql) {
    if (!handle_)
        throw DbError(QStringLiteral("数据库未打开"), SQLITE_MISUSE);
    char* err = nullptr;
    const int rc = sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw engineError(msg, rc);
    }
}

Query::Query(Database& db, const QString& sql)
    : db_(db) {
    if (!db.handle())
        throw DbError(QStringLiteral("数据库未打开"), SQLITE_MISUSE);
    const QByteArray text = sql.toUtf8();
    ++db.prepared_;
    const int rc = sqlite3_prepare_v2(db.handle(), text.constData(), text.size() + 1, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        fail(db.handle(), rc);
    }
}

Query::~Query() {
    sqlite3_finalize(stmt_);
}

namespace {
QByteArray parameterName(const QString& name) {
    return (name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name).toUtf8();
}
} // namespace

bool Query::hasParameter(const QString& name) const {
    return sqlite3_bind_parameter_index(stmt_, parameterName(name).constData()) != 0;
}

Query& Query::bind(const QString& name, const QVariant& value) {
    const QByteArray key = parameterName(name);
    const int idx = sqlite3_bind_parameter_index(stmt_, key.constData());
    if (idx == 0)
        throw DbError(QStringLiteral("语句中没有参数 %1").arg(QString::fromUtf8(key)), SQLITE_RANGE);
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, idx);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt_, idx, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
            rc = sqlite3_bind_int64(stmt_, idx, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, idx, value.toDouble());
            break;
        case QMetaType::QDate: {
            const QByteArray t = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            rc = sqlite3_bind_text(stmt_, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray t = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(stmt_, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob(stmt_, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            if (value.metaType() == QMetaType::fromType<Money>()) {
                // A REAL column holds the double nearest to the decimal; read back through
                // Money::fromStored it is that decimal again.
                rc = sqlite3_bind_double(stmt_, idx, value.value<Money>().toDouble());
                break;
            }
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
        }
        }
    }
    check(db_.handle(), rc);
    return *this;
}

void Query::step(RecordSet* out, const std::function<void(const QVector<QVariant>&)>& visit) {
    if (db_.observer_) {
        char* sql = sqlite3_expanded_sql(stmt_);
        db_.observer_(QString::fromUtf8(sql));
        sqlite3_free(sql);
    }
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    const int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i)
        columns << QString::fromUtf8(sqlite3_column_name(stmt_, i));
    for (;;) {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            sqlite3_reset(stmt_);
            fail(db_.handle(), rc);
        }
        if (out || visit) {
            QVector<QVariant> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << columnValue(stmt_, i);
            if (visit) {
                try {
                    visit(row);
                } catch (...) {
                    sqlite3_reset(stmt_);
                    throw;
                }
            } else {
                rows << row;
            }
        }
    }
    sqlite3_reset(stmt_);
    if (out)
        *out = RecordSet(columns, std::move(rows));
}

RecordSet Query::open() {
    RecordSet rs;
    step(&rs);
    return rs;
}

void Query::forEachRow(const std::function<void(const QVector<QVariant>& row)>& visit) {
    step(nullptr, visit);
}

int Query::exec() {
    step(nullptr);
    return sqlite3_changes(db_.handle());
}

Transaction::Transaction(Database& db)
    : db_(db) {
    db_.engine().beginWriting(db_);
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.execScript(QStringLiteral("ROLLBACK;"));
        } catch (...) {
            // A failed statement may already have ended the transaction.
        }
    }
}

void Transaction::commit() {
    db_.execScript(QStringLiteral("COMMIT;"));
    done_ = true;
}

QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void setBusyWaitObserver(BusyWaitObserver observer) {
    busyObserver = observer;
}

} // namespace core
