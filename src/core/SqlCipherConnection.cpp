/*
 * Opens SQLCipher handles, either to a keyed file with a busy handler or to a scratch database in
 * memory, and wraps each prepared statement in SqlCipherStatement. A statement has its Qt values
 * bound by type, then run() steps its rows into callbacks and resets it, so it can be bound and
 * run again. Every failing engine call becomes a DbError. A full disk, an I/O error or a locked
 * file get operator text saying nothing was kept.
 */
#include "core/SqlCipherConnection.h"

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

namespace {

// The engine's error with its text and primary code.
DbError engineError(const QString& text, int rc) {
    // An extended result code keeps the primary code in its low byte. For example,
    // SQLITE_IOERR_WRITE (778) & 0xff is 10, SQLITE_IOERR.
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

// With a handle, its own last message is used; without one, for example when an open failed early,
// the generic text for the code is used.
[[noreturn]] void fail(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw engineError(QString::fromUtf8(msg), rc);
}

// OK, DONE and ROW all count as success, so one helper serves bind, step and key calls alike.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(db, rc);
}

// Goes by the type stored in this row's cell, not the declared column type. An integer column
// holding text comes back as a QString, and NULL comes back as an invalid QVariant. The bytes are
// read after the text, as the engine requires, so the length is the UTF-8 length.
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

// "name" and ":name" both become ":name". Only the colon form is looked up.
QByteArray parameterName(const QString& name) {
    return (name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name).toUtf8();
}

// Another program holds the file: wait for it up to kBusyWaitMs. The windows are told when a wait
// on the GUI thread starts (they show the wait cursor) and when it is over: once the program is
// back in its event loop, or at once when the wait gives up, before the error box.
constexpr int kBusyWaitMs = 5000;
// The handler gives up once attempts × 20 ms reaches 5000. That happens at the 250th call, after
// about 5 s of sleeps.
constexpr int kBusyStepMs = 20;

// Only touched on the GUI thread, so it needs no lock.
bool busyShown = false; // GUI thread only

// A second call does nothing, so the zero timer and the give-up path may both call it.
void endBusyWait() {
    if (busyShown) {
        busyShown = false;
        if (BusyWaitObserver observer = busyWaitObserver())
            observer(false);
    }
}

// The engine calls this while the file is locked. Returning 1 retries, and returning 0 ends the
// wait with SQLITE_BUSY. Off the GUI thread it only sleeps.
int waitWhileBusy(void*, int attempts) {
    const BusyWaitObserver observer = busyWaitObserver();
    const bool onGuiThread = observer && QCoreApplication::instance() &&
                             QThread::currentThread() == QCoreApplication::instance()->thread();
    if (attempts * kBusyStepMs >= kBusyWaitMs) {
        if (onGuiThread)
            endBusyWait();
        return 0;
    }
    if (onGuiThread && !busyShown) {
        busyShown = true;
        observer(true);
        // The zero timer fires once control is back in the event loop, after the blocked call has
        // finished or failed. The wait cursor is then hidden exactly once per wait.
        QTimer::singleShot(0, QCoreApplication::instance(), &endBusyWait);
    }
    QThread::msleep(kBusyStepMs);
    return 1;
}

// Owns the prepared statement and finalizes it when destroyed. The handle is the connection's and
// is only borrowed.
class SqlCipherStatement final : public Statement {
public:
    SqlCipherStatement(sqlite3* db, sqlite3_stmt* stmt)
        : db_(db)
        , stmt_(stmt) {}
    ~SqlCipherStatement() override { sqlite3_finalize(stmt_); }

    bool hasParameter(const QString& name) const override {
        return sqlite3_bind_parameter_index(stmt_, parameterName(name).constData()) != 0;
    }

    void bind(const QString& name, const QVariant& value) override {
        const QByteArray key = parameterName(name);
        // Index 0 means the statement has no such parameter.
        const int idx = sqlite3_bind_parameter_index(stmt_, key.constData());
        if (idx == 0)
            throw DbError(QStringLiteral("语句中没有参数 %1").arg(QString::fromUtf8(key)), SQLITE_RANGE);
        check(db_, bindAt(idx, value));
    }

    void run(const std::function<void(const QStringList&)>& columns,
             const std::function<void(const QVector<QVariant>&)>& row) override {
        // The column count is known before stepping, so the names reach the callback even when no
        // row follows.
        const int n = sqlite3_column_count(stmt_);
        if (columns) {
            QStringList names;
            for (int i = 0; i < n; ++i)
                names << QString::fromUtf8(sqlite3_column_name(stmt_, i));
            columns(names);
        }
        for (;;) {
            const int rc = sqlite3_step(stmt_);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW) {
                // Reset before throwing, so the statement can be run again.
                sqlite3_reset(stmt_);
                fail(db_, rc);
            }
            // Without a row callback, the rows are still stepped through, for statements run for
            // their effect.
            if (!row)
                continue;
            QVector<QVariant> values;
            values.reserve(n);
            for (int i = 0; i < n; ++i)
                values << columnValue(stmt_, i);
            try {
                row(values);
            } catch (...) {
                sqlite3_reset(stmt_);
                throw;
            }
        }
        sqlite3_reset(stmt_);
        // Counts the rows changed by the latest insert, update or delete on this connection.
        changes_ = sqlite3_changes(db_);
    }

    int changes() const override { return changes_; }

    QString withValues() const override {
        // Gives the statement's text with the currently bound values written in, for logs and
        // messages.
        char* sql = sqlite3_expanded_sql(stmt_);
        const QString text = QString::fromUtf8(sql);
        sqlite3_free(sql);
        return text;
    }

private:
    // Invalid or null values become SQL NULL, and every integer type is bound as 64-bit. Dates and
    // times become fixed-width text, so their text order is their time order.
    int bindAt(int idx, const QVariant& value) {
        if (!value.isValid() || value.isNull())
            return sqlite3_bind_null(stmt_, idx);
        switch (value.typeId()) {
        case QMetaType::Bool:
            return sqlite3_bind_int(stmt_, idx, value.toBool() ? 1 : 0);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
            return sqlite3_bind_int64(stmt_, idx, value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(stmt_, idx, value.toDouble());
        case QMetaType::QDate:
            return bindText(idx, value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        case QMetaType::QDateTime:
            return bindText(idx, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            // SQLITE_TRANSIENT makes the engine copy the bytes, since b is gone when this returns.
            return sqlite3_bind_blob(stmt_, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
        }
        default:
            if (value.metaType() == QMetaType::fromType<Money>()) {
                // A REAL column holds the double nearest to the decimal; read back through
                // Money::fromStored it is that decimal again.
                return sqlite3_bind_double(stmt_, idx, value.value<Money>().toDouble());
            }
            // Any other type is bound as its text form.
            return bindText(idx, value.toString());
        }
    }

    int bindText(int idx, const QString& text) {
        const QByteArray t = text.toUtf8();
        return sqlite3_bind_text(stmt_, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_;
    int changes_ = 0;
};

} // namespace

// A failed open may still leave a handle allocated, so it is closed before throwing.
std::unique_ptr<SqlCipherConnection> SqlCipherConnection::openHandle(const QString& path, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw engineError(msg, rc);
    }
    return std::unique_ptr<SqlCipherConnection>(new SqlCipherConnection(db));
}

std::unique_ptr<SqlCipherConnection> SqlCipherConnection::openFile(const QString& path, const QString& key,
                                                                   Database::Mode mode) {
    std::unique_ptr<SqlCipherConnection> c;
    // Fully encoded, so characters in the path survive as a URI; SQLITE_OPEN_URI makes the engine
    // read the ?immutable option.
    if (mode == Database::Mode::ReadOnlyCopy) {
        // immutable: no -wal/-shm and no locks, which a plain read-only open would create.
        c = openHandle(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?immutable=1"),
                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX);
    } else if (mode == Database::Mode::ReadOnly) {
        c = openHandle(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX);
    } else {
        // Only CreateNew may create the file; the other writable modes fail when it is missing.
        c = openHandle(path, SQLITE_OPEN_READWRITE |
                                 (mode == Database::Mode::CreateNew ? SQLITE_OPEN_CREATE : 0) |
                                 SQLITE_OPEN_FULLMUTEX);
    }
    // The key is handed over right after the open and before any statement, and as bytes, not as
    // SQL text.
    const QByteArray k = key.toUtf8();
    check(c->handle_, sqlite3_key(c->handle_, k.constData(), k.size()));
    sqlite3_busy_handler(c->handle_, &waitWhileBusy, nullptr);
    return c;
}

// No key and no busy handler: nothing else can hold this database.
std::unique_ptr<SqlCipherConnection> SqlCipherConnection::openMemory() {
    return openHandle(QStringLiteral(":memory:"),
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
}

// If statements are still alive, close_v2 frees the handle when the last one is finalized.
SqlCipherConnection::~SqlCipherConnection() {
    sqlite3_close_v2(handle_);
}

const Engine& SqlCipherConnection::engine() const {
    return sqlcipherEngine();
}

std::unique_ptr<Statement> SqlCipherConnection::prepare(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // The length includes the terminating zero. Only the first statement of the text is prepared,
    // and the rest is ignored.
    const int rc = sqlite3_prepare_v2(handle_, text.constData(), text.size() + 1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(handle_, rc);
    }
    return std::make_unique<SqlCipherStatement>(handle_, stmt);
}

// Runs every statement in the text in turn, without parameters, and discards their rows.
void SqlCipherConnection::execScript(const QString& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        // The message is allocated by the engine and has to be freed with sqlite3_free.
        sqlite3_free(err);
        throw engineError(msg, rc);
    }
}

} // namespace core
