#include "core/PgConnection.h"

#include "core/Database.h"
#include "core/Engine.h"
#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <vector>

namespace core {

namespace {

// The codes the program knows (those of the embedded engine), for the server's SQLSTATEs.
constexpr int kError = 1;
constexpr int kBusy = 5;
constexpr int kCorrupt = 11;
constexpr int kFull = 13;
constexpr int kCantOpen = 14;
constexpr int kConstraint = 19;
constexpr int kRange = 25;

// Type ids of the server's catalogue (pg_type.oid), fixed since its first versions.
constexpr Oid kBool = 16;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;

DbError serverError(const PGresult* result, pg_conn* conn) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = QString::fromLatin1(state ? state : "");
    // The server's own sentence, without its severity and context lines (as the embedded engine
    // gives a refused write's message alone).
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = QString::fromUtf8(primary ? primary : "").trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (code.startsWith(QLatin1String("23")))
        return DbError(text, kConstraint);
    // Another till's transaction stood in the way: the whole operation may be tried again.
    if (code == QLatin1String("40001") || code == QLatin1String("40P01"))
        return DbError(QStringLiteral("另一台收银机同时在修改相同的数据，本次操作没有保存。请再试一次。\n") +
                           text,
                       kBusy, true);
    if (code == QLatin1String("55P03") || code == QLatin1String("57014"))
        return DbError(QStringLiteral("数据正在被另一个程序（或另一台收银机）使用，本次操作没有保存。"
                                      "请稍后再试。\n") +
                           text,
                       kBusy);
    if (code.startsWith(QLatin1String("53")))
        return DbError(
            QStringLiteral("数据库服务器无法写入（磁盘已满或资源不足），本次操作没有保存。\n") + text, kFull);
    if (code == QLatin1String("XX001") || code == QLatin1String("XX002"))
        return DbError(text, kCorrupt);
    if (PQstatus(conn) != CONNECTION_OK || code.startsWith(QLatin1String("08")) ||
        code.startsWith(QLatin1String("57P")))
        return DbError(QStringLiteral("与数据库服务器的连接已断开，本次操作没有保存。\n") + text, kCantOpen);
    return DbError(text, kError);
}

// Runs and checks; the result is the caller's.
struct Result {
    PGresult* r = nullptr;
    ~Result() { PQclear(r); }
};

QVariant fieldValue(const PGresult* r, int row, int column, Oid type) {
    if (PQgetisnull(r, row, column))
        return QVariant();
    const char* v = PQgetvalue(r, row, column);
    switch (type) {
    case kInt8:
    case kInt2:
    case kInt4:
    case kOid:
        return QVariant(QByteArray(v).toLongLong());
    case kBool:
        return QVariant(qlonglong(v[0] == 't' ? 1 : 0));
    case kFloat4:
    case kFloat8:
    case kNumeric:
        // As the embedded engine hands its REAL columns over: the double nearest to the decimal
        // (at most 15 digits, so Money::fromStored gives the decimal back exactly).
        return QVariant(QByteArray(v).toDouble());
    default:
        return QVariant(QString::fromUtf8(v, PQgetlength(r, row, column)));
    }
}

// The type a value goes to the server as: numbers as numbers, so that a parameter compared with
// a literal (":je<=0") is not taken to be of the literal's type; texts and dates untyped, so
// that the server takes the type of the column they meet.
Oid valueType(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return kInt8;
    case QMetaType::Double:
    case QMetaType::Float:
        return kNumeric;
    default:
        return value.metaType() == QMetaType::fromType<Money>() ? kNumeric : 0;
    }
}

QByteArray valueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return QByteArray::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    default:
        if (value.metaType() == QMetaType::fromType<Money>()) {
            // Every digit, exactly, and a whole number without a point (an integer column
            // takes it).
            return value.value<Money>().toGeneral().toLatin1();
        }
        return value.toString().toUtf8();
    }
}

class PgStatement final : public Statement {
public:
    PgStatement(pg_conn* conn, const QString& sql)
        : conn_(conn) {
        sql_ = numberedParameters(sql, &names_).toUtf8();
        values_.resize(names_.size());
        types_.resize(names_.size());
    }

    bool hasParameter(const QString& name) const override { return indexOf(name) >= 0; }

    void bind(const QString& name, const QVariant& value) override {
        const int i = indexOf(name);
        if (i < 0)
            throw DbError(QStringLiteral("语句中没有参数 %1").arg(name), kRange);
        const bool null = !value.isValid() || value.isNull();
        values_[i] = null ? std::nullopt : std::optional(valueText(value));
        types_[i] = null ? 0 : valueType(value);
    }

    void run(const std::function<void(const QStringList&)>& columns,
             const std::function<void(const QVector<QVariant>&)>& row) override {
        std::vector<const char*> params;
        params.reserve(values_.size());
        for (const auto& v : values_)
            params.push_back(v ? v->constData() : nullptr);
        Result result{PQexecParams(conn_, sql_.constData(), int(params.size()), types_.data(), params.data(),
                                   nullptr, nullptr, 0)};
        const ExecStatusType status = PQresultStatus(result.r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw serverError(result.r, conn_);
        const int n = PQnfields(result.r);
        if (columns) {
            QStringList names;
            for (int i = 0; i < n; ++i)
                names << QString::fromUtf8(PQfname(result.r, i));
            columns(names);
        }
        const char* tuples = PQcmdTuples(result.r);
        changes_ = tuples && *tuples ? QByteArray(tuples).toInt() : 0;
        if (!row)
            return;
        std::vector<Oid> types(n);
        for (int i = 0; i < n; ++i)
            types[i] = PQftype(result.r, i);
        const int rows = PQntuples(result.r);
        for (int r = 0; r < rows; ++r) {
            QVector<QVariant> values;
            values.reserve(n);
            for (int i = 0; i < n; ++i)
                values << fieldValue(result.r, r, i, types[i]);
            row(values);
        }
    }

    int changes() const override { return changes_; }

    // Each $n written as a quoted literal: the server gives it the type the parameter would get.
    QString withValues() const override {
        QString text = QString::fromUtf8(sql_);
        for (int i = values_.size(); i >= 1; --i) {
            const auto& v = values_.at(i - 1);
            QString literal = QStringLiteral("NULL");
            if (v) {
                literal = QString::fromUtf8(*v);
                literal.replace(QLatin1Char('\''), QStringLiteral("''"));
                literal = QLatin1Char('\'') + literal + QLatin1Char('\'');
            }
            text.replace(QStringLiteral("$%1").arg(i), literal);
        }
        return text;
    }

private:
    int indexOf(const QString& name) const {
        return names_.indexOf(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name);
    }

    pg_conn* conn_;
    QByteArray sql_;
    QStringList names_;
    QVector<std::optional<QByteArray>> values_;
    QVector<Oid> types_;
    int changes_ = 0;
};

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

QString numberedParameters(const QString& sql, QStringList* names) {
    QString out;
    out.reserve(sql.size());
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text or name, its doubled quotes included, as it stands.
            const int end = sql.indexOf(c, i + 1);
            const int stop = end < 0 ? sql.size() : end + 1;
            out += sql.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        const bool parameter = c == QLatin1Char(':') && i + 1 < sql.size() && isNameChar(sql.at(i + 1)) &&
                               !sql.at(i + 1).isDigit() && (i == 0 || sql.at(i - 1) != QLatin1Char(':'));
        if (!parameter) {
            out += c;
            continue;
        }
        int end = i + 1;
        while (end < sql.size() && isNameChar(sql.at(end)))
            ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        int n = names->indexOf(name);
        if (n < 0) {
            names->append(name);
            n = names->size() - 1;
        }
        out += QStringLiteral("$%1").arg(n + 1);
        i = end - 1;
    }
    return out;
}

QString tillName(const ServerAddress& address) {
    return address.schema.isEmpty() ? QStringLiteral("kavelo")
                                    : QStringLiteral("kavelo ") + address.schema.toLower();
}

std::unique_ptr<PgConnection> PgConnection::open(const ServerAddress& address) {
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    const auto set = [&](const char* key, const QString& value) {
        if (!value.isEmpty()) {
            keys.emplace_back(key);
            values.push_back(value.toUtf8());
        }
    };
    set("host", address.host);
    set("port", address.port);
    set("dbname", address.name);
    set("user", address.user);
    set("password", address.password);
    set("sslmode", address.sslMode);
    // The name the other tills are told apart by (restore waits until no other has the
    // database open).
    set("application_name", tillName(address));
    set("client_encoding", QStringLiteral("UTF8"));
    set("connect_timeout", QStringLiteral("10"));
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!address.schema.isEmpty() && !plainName.match(address.schema).hasMatch())
        throw DbError(QStringLiteral("数据库设置中的 Schema 只能由字母、数字和下划线组成"), kCantOpen);
    // The server's notices (an index already there, a cascade) are not the operator's business.
    set("options",
        QStringLiteral("-c client_min_messages=warning") +
            (address.schema.isEmpty() ? QString()
                                      : QStringLiteral(" -c search_path=%1,public").arg(address.schema)));
    std::vector<const char*> k;
    std::vector<const char*> v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    pg_conn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        // The server's words (never the password: libpq does not repeat it).
        const QString why = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QString();
        PQfinish(conn);
        throw DbError(QStringLiteral("无法连接数据库服务器：%1").arg(why), kCantOpen);
    }
    return std::unique_ptr<PgConnection>(new PgConnection(conn));
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

const Engine& PgConnection::engine() const {
    return postgresqlEngine();
}

std::unique_ptr<Statement> PgConnection::prepare(const QString& sql) {
    return std::make_unique<PgStatement>(conn_, sql);
}

void PgConnection::execScript(const QString& sql) {
    Result result{PQexec(conn_, sql.toUtf8().constData())};
    const ExecStatusType status = PQresultStatus(result.r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        throw serverError(result.r, conn_);
}

bool PgConnection::inTransaction() const {
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

} // namespace core
