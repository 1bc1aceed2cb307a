/*
 * Implements Database over an engine-specific Connection, together with RecordSet, Query and
 * Transaction. open, openMemory and openServer each close any earlier connection first; open and
 * openServer then let the engine configure the new one and close it again if that throws. Query
 * prepares a Statement on the connection, and step runs it, hands the SQL with its values to any
 * observer, and then either collects the rows into a RecordSet or passes each row to a visitor.
 * Transaction begins writing through the engine and rolls back in its destructor unless commit
 * ran.
 */
#include "core/Database.h"

#include "core/Connection.h"
#include "core/Engine.h"
#include "core/PgConnection.h"
#include "core/SqlCipherConnection.h"

namespace core {

DbError::DbError(const QString& message, int code, bool retryable)
    : std::runtime_error(message.toStdString())
    , code_(code)
    , retryable_(retryable) {}

namespace {

// The codes the engine gives for the same faults, so that a caller sees one set of codes.
constexpr int kError = 1;
// kMisuse marks calls made in the wrong state, such as using a database that is not open or
// opening one with an empty key.
constexpr int kMisuse = 21;

// Only stored and handed back by setBusyWaitObserver and busyWaitObserver.
BusyWaitObserver busyObserver = nullptr;

Connection& connectionOf(Database& db) {
    // Any use before open or after close throws DbError with kMisuse instead of dereferencing a
    // null connection.
    if (!db.connection())
        throw DbError(QStringLiteral("数据库未打开"), kMisuse);
    return *db.connection();
}

} // namespace

RecordSet::RecordSet(QStringList columns, QVector<QVector<QVariant>> rows)
    : columns_(std::move(columns))
    , rows_(std::move(rows)) {}

int RecordSet::columnIndex(const QString& name) const {
    // Column names match without regard to case, and the first match wins.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RecordSet::value(int row, const QString& column) const {
    const int i = columnIndex(column);
    // A missing column throws rather than giving a null value.
    if (i < 0)
        throw DbError(QStringLiteral("没有名为 %1 的列").arg(column), kError);
    return rows_.at(row).at(i);
}

Database::Database() = default;

Database::~Database() {
    close();
}

void Database::open(const QString& path, const QString& key, Mode mode) {
    close();
    // An empty key is refused before any file is touched.
    if (key.isEmpty())
        throw DbError(QStringLiteral("数据库密码为空：不能打开或创建未加密的数据库文件。"), kMisuse);
    connection_ = SqlCipherConnection::openFile(path, key, mode);
    path_ = path;
    try {
        engine().configureConnection(*this);
        // Only a newly created file is switched to the durable journal here.
        if (mode == Mode::CreateNew)
            useDurableJournal();
    } catch (...) {
        // Drops the connection so that a half-configured database is not left open, then passes
        // the error on.
        close();
        throw;
    }
}

void Database::openMemory() {
    close();
    connection_ = SqlCipherConnection::openMemory();
    path_ = QStringLiteral(":memory:");
}

void Database::openServer(const ServerAddress& address) {
    close();
    connection_ = PgConnection::open(address);
    // What the windows show of it: never the user or the password.
    path_ = QStringLiteral("postgresql://%1/%2")
                .arg(address.host.isEmpty() ? QStringLiteral("localhost") : address.host, address.name);
    try {
        engine().configureConnection(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Database::useDurableJournal() {
    engine().useDurableJournal(*this);
}

const Engine& Database::engine() const {
    // With no connection the embedded engine is returned, so engine() works without a live
    // connection.
    return connection_ ? connection_->engine() : sqlcipherEngine();
}

void Database::close() {
    connection_.reset();
}

qlonglong Database::lastInsertKey() {
    return engine().lastInsertKey(*this);
}

void Database::execScript(const QString& sql) {
    connectionOf(*this).execScript(sql);
}

Query::Query(Database& db, const QString& sql)
    : db_(db) {
    Connection& c = connectionOf(db);
    // prepared_ is counted before prepare runs, so a statement that fails to prepare is still
    // counted.
    ++db.prepared_;
    stmt_ = c.prepare(sql);
}

Query::Query(Query&& other) noexcept = default;

Query::~Query() = default;

bool Query::hasParameter(const QString& name) const {
    return stmt_->hasParameter(name);
}

Query& Query::bind(const QString& name, const QVariant& value) {
    stmt_->bind(name, value);
    return *this;
}

void Query::step(RecordSet* out, const std::function<void(const QVector<QVariant>&)>& visit) {
    if (db_.observer_)
        db_.observer_(stmt_->withValues());
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    std::function<void(const QVector<QVariant>&)> row;
    // A visitor takes precedence over out; with neither, an empty function is passed and no rows
    // are kept.
    if (visit)
        row = visit;
    else if (out)
        row = [&rows](const QVector<QVariant>& r) { rows << r; };
    stmt_->run([&columns](const QStringList& names) { columns = names; }, row);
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
    // changes reports the rows the run just written, which is the count auditedDelete returns.
    return stmt_->changes();
}

Transaction::Transaction(Database& db)
    : db_(db) {
    // Starts through the engine, so each engine decides how a write transaction begins.
    db_.engine().beginWriting(db_);
}

Transaction::~Transaction() {
    // Without a commit the destructor rolls back, so an exception thrown between begin and commit
    // undoes the work.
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
    // done_ is set only after COMMIT succeeds; if COMMIT throws, the destructor still tries
    // ROLLBACK.
    done_ = true;
}

QString quoteIdentifier(const QString& name) {
    // In lower case: the server folds the names of the program's statements (written unquoted)
    // to lower case, so its tables are named so; the embedded engine ignores the case of names.
    QString quoted;
    quoted.reserve(name.size());
    // Only ASCII A–Z are lowered, so AuditJlb becomes auditjlb while other letters, including
    // Chinese names, pass unchanged.
    for (const QChar c : name)
        quoted += (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? c.toLower() : c;
    // Quotes inside the name are doubled before wrapping, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void setBusyWaitObserver(BusyWaitObserver observer) {
    busyObserver = observer;
}

BusyWaitObserver busyWaitObserver() {
    return busyObserver;
}

} // namespace core
