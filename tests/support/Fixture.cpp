/*
 * Sets up each test's world: a fresh database, either an encrypted file under a temporary
 * application folder or a schema of its own on a PostgreSQL server chosen by an environment
 * variable, with message boxes, modal dialogs, quitting and process starts handed to recorders and
 * scripts through global handlers. The Fixture constructor installs those handlers and the
 * destructor clears them before closing the database and dropping the schema. Free helpers add
 * rows, refuse writes through triggers and inspect query plans. Each helper branches on the
 * engine: the server's JSON plan, read with costly scans turned off, or the file engine's EXPLAIN
 * QUERY PLAN text.
 */
#include "support/Fixture.h"

#include "core/Clock.h"
#include "core/DatabaseSetup.h"
#include "core/Engine.h"
#include "core/OperatorStore.h"
#include "core/Permissions.h"
#include "core/RowWriter.h"
#include "core/Settings.h"
#include "shell/TFrm_Main.h"
#include "ui/Language.h"
#include "ui/Lifecycle.h"
#include "ui/Modal.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace test {

// The key given both when the database file is created and when it is opened, here and in
// makeOlderVersion.
const QString Fixture::kKey = QStringLiteral("QmzrTd");

// The handler captures this, so the destructor must clear it before the script goes away.
ModalScript::ModalScript() {
    ui::setModalHandler([this](QDialog& dlg) {
        // With no step left the dialog is rejected, so the test carries on and can check
        // unexpected() afterwards.
        if (steps_.empty()) {
            ++unexpected_;
            dlg.reject();
            return;
        }
        // The step is taken off the queue before it runs, so a dialog that the step itself opens
        // gets the following step rather than the same one again.
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step(dlg);
    });
}

ModalScript::~ModalScript() {
    ui::setModalHandler(nullptr);
}

bool onServer() {
    // Only the exact value "postgresql" selects the server; unset or any other value means the
    // encrypted file.
    return qEnvironmentVariable("KAVELO_TEST_ENGINE") == QLatin1String("postgresql");
}

ServerSchema::ServerSchema() {
    // The process id keeps names apart between test processes sharing one server, and the counter
    // keeps them apart within a process: the second fixture of process 4120 gets kv_4120_2.
    static int made = 0;
    address_.schema = QStringLiteral("kv_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    core::Database admin;
    admin.openServer({});
    // The schema is dropped first in case an earlier run with the same process id left it behind.
    admin.execScript(
        QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1;").arg(address_.schema));
}

ServerSchema::~ServerSchema() {
    // A destructor must not throw, so a failed drop is only warned about and the schema stays on
    // the server.
    try {
        core::Database admin;
        admin.openServer({});
        admin.execScript(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;").arg(address_.schema));
    } catch (const std::exception& e) {
        qWarning("schema %s left on the test server: %s", qPrintable(address_.schema), e.what());
    }
}

Fixture::Fixture() {
    // As the program starts: Qt's texts in Chinese and the Chinese locale, so that every test
    // also proves that numbers and dates keep their forms under it.
    ui::installChinese();
    // The database folder is made before Settings points at the temporary folder, so the paths it
    // derives there can be written.
    QDir(dir_.path()).mkpath(QStringLiteral("database"));
    core::Settings::overrideAppDir(dir_.path());
    if (onServer()) {
        // The program finds the server as a till would: through its settings file. Host, port,
        // user and password come from the PG* variables.
        schema_ = std::make_unique<ServerSchema>();
        QFile ini(core::Settings::iniPath());
        if (!ini.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(ini.fileName()));
        // When PGDATABASE is unset, the database name falls back to "postgres".
        ini.write(QStringLiteral("[Database]\nEngine=postgresql\nName=%1\nSchema=%2\n")
                      .arg(qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres")),
                           schema_->address().schema)
                      .toUtf8());
        ini.close();
        core::createServerDatabase(core::Settings::serverAddress());
        dm_ = std::make_unique<core::TDM>(core::Settings::serverAddress());
    } else {
        core::createDatabase(core::Settings::databasePath(), kKey);
        dm_ = std::make_unique<core::TDM>(core::Settings::databasePath(), kKey);
    }
    // These three handlers capture this, which is why the destructor removes them first.
    ui::Messages::install(&messages_);
    ui::Lifecycle::setQuitHandler([this] { ++quits_; });
    // Nothing is started: the call and its arguments are recorded and success is reported, so
    // program "x" with {"-a"} appends {"x", "-a"}.
    ui::Lifecycle::setStartHandler([this](const QString& program, const QStringList& args) {
        started_.append(QStringList{program} + args);
        return true;
    });
}

Fixture::~Fixture() {
    ui::Messages::install(nullptr);
    ui::Lifecycle::setQuitHandler(nullptr);
    ui::Lifecycle::setStartHandler(nullptr);
    // The database object goes before the schema, so its connection is closed before the schema
    // and its tables are dropped; the folder override is cleared last.
    dm_.reset();
    schema_.reset();
    core::Settings::overrideAppDir(QString());
}

void Fixture::addOperator(const QString& number, const QString& userName, const QString& password, int kind,
                          const QList<int>& flagsOff) {
    core::OperatorFields op;
    op.number = number;
    op.userName = userName;
    op.password = password;
    op.kind = static_cast<core::OperatorKind>(kind);
    // One right per permission id from 1 to kPermissionCount, in order: with a count of 3 and
    // flagsOff {2}, rights are true, false, true.
    for (int id = 1; id <= core::kPermissionCount; ++id)
        op.rights << !flagsOff.contains(id);
    // qFatal ends the whole test run, not just the current test.
    if (core::insertOperator(db(), op) != core::OperatorSaveResult::Saved)
        qFatal("operator %s could not be added", qPrintable(userName));
}

void Fixture::setFlag(const QString& userName, int id, bool on) {
    // Only the column name is formatted into the SQL; the value and the user are bound. A user
    // name that matches no row changes nothing, and no error is raised.
    core::Query(
        db(), QStringLiteral("update manager set %1=:on where 用户名=:user").arg(core::permissionColumn(id)))
        .bind(QStringLiteral(":on"), on)
        .bind(QStringLiteral(":user"), userName)
        .exec();
}

qlonglong Fixture::operatorKey(const QString& number) {
    const core::RecordSet rs = core::Query(db(), QStringLiteral("select ID from manager where 编号=:n"))
                                   .bind(QStringLiteral(":n"), number)
                                   .open();
    // The key comes from the first column of the first row; -1 is returned when no operator has
    // this number.
    return rs.isEmpty() ? -1 : rs.value(0, 0).toLongLong();
}

void addMember(core::Database& db, const QVariantMap& columns) {
    core::ColumnValues row;
    // Each map entry becomes one column and value pair, in the map's key order.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.append({it.key(), it.value()});
    core::insertRow(db, QStringLiteral("Member"), row);
}

FixedClock::FixedClock(const QDateTime& t) {
    core::Clock::set(t);
}

FixedClock::~FixedClock() {
    // An invalid QDateTime is set when the fixed time ends.
    core::Clock::set(QDateTime());
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Printable ASCII (0x20 to 0x7e) goes through keyClick. Anything else, such as "中" or a
        // newline, is sent as a press and release with Qt::Key_unknown and the character as the
        // event's text.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

std::unique_ptr<shell::TFrm_Main> Fixture::loginAs(const QString& userName, const QString& password) {
    // The step is queued before the window is built, so a login dialog opened during construction
    // finds it. If the user is not in the list, findText gives -1 and the selection is cleared.
    modals_.then([userName, password](QDialog& dlg) {
        auto* users = child<QComboBox>(&dlg, QStringLiteral("CbUser"));
        users->setCurrentIndex(users->findText(userName));
        child<QLineEdit>(&dlg, QStringLiteral("EdtPassword"))->setText(password);
        child<QPushButton>(&dlg, QStringLiteral("BtnLogin"))->click();
    });
    auto main = std::make_unique<shell::TFrm_Main>(*dm_);
    if (!main->loggedIn())
        qFatal("login as %s failed", qPrintable(userName));
    return main;
}

namespace {
bool onServerEngine(core::Database& db) {
    // The engine is identified by the address of its object, not by comparing names.
    return &db.engine() == &core::postgresqlEngine();
}
} // namespace

void refuseWrites(core::Database& db, const QString& name, const QString& kind, const QString& table,
                  const QString& message, const QString& condition) {
    // On the server a plpgsql function and a trigger share the name. coalesce(NEW, OLD) returns
    // the old row on a delete, where NEW is null, so deletes the condition does not match go
    // ahead. For example, name no_pay, kind insert and table Pay give CREATE TRIGGER no_pay BEFORE
    // insert ON Pay.
    if (onServerEngine(db)) {
        // A failed check of the server's own kind (23514), as the embedded engine's raise(abort)
        // fails as a constraint.
        db.execScript(
            QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $refuse$ BEGIN "
                           "IF %2 THEN RAISE EXCEPTION USING ERRCODE = 'check_violation', "
                           "MESSAGE = '%3'; END IF; RETURN coalesce(NEW, OLD); END $refuse$; "
                           "CREATE TRIGGER %1 BEFORE %4 ON %5 FOR EACH ROW EXECUTE FUNCTION %1();")
                .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition, message, kind, table));
        return;
    }
    // The file engine's trigger is TEMP, so it lasts only as long as this connection; a WHEN
    // clause is added only when a condition is given.
    db.execScript(
        QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT raise(abort, '%5'); END;")
            .arg(name, kind, table, condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition,
                 message));
}

void allowWrites(core::Database& db, const QString& name, const QString& table) {
    // On the server the trigger is dropped before the function it depends on.
    if (onServerEngine(db))
        db.execScript(QStringLiteral("DROP TRIGGER %1 ON %2; DROP FUNCTION %1();").arg(name, table));
    else
        db.execScript(QStringLiteral("DROP TRIGGER %1;").arg(name));
}

namespace {
// Whether the server would plan statement (not a transaction's begin or end, nor a setting).
bool plannable(const QString& statement) {
    // The first space-separated word, lowercased: "  SELECT x" gives "select". BEGIN, COMMIT and
    // SET give false.
    const QString head = statement.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    return head == QLatin1String("select") || head == QLatin1String("update") ||
           head == QLatin1String("delete") || head == QLatin1String("insert") ||
           head == QLatin1String("with");
}

// The server's plan, with sequential scans and hash and merge joins made as dear as it can: a
// table that is still read whole has no index that could serve the statement. With the few rows
// of a test the server would otherwise rather read a table whole, or hash all of one side of a
// join than look its rows up one by one through the index a shop's thousands of rows need.
QJsonObject serverPlan(core::Database& db, const QString& statement) {
    // The settings apply to this session only and are reset once the plan has been read. The plan
    // is the "Plan" object of the first element of the JSON array.
    db.execScript(
        QStringLiteral("SET enable_seqscan = off; SET enable_hashjoin = off; SET enable_mergejoin = off;"));
    const QString json =
        core::Query(db, QStringLiteral("EXPLAIN (FORMAT JSON) ") + statement).open().value(0, 0).toString();
    db.execScript(QStringLiteral("RESET enable_seqscan; RESET enable_hashjoin; RESET enable_mergejoin;"));
    return QJsonDocument::fromJson(json.toUtf8())
        .array()
        .first()
        .toObject()
        .value(QLatin1String("Plan"))
        .toObject();
}

// The tables a plan reads whole: by a sequential scan, or through an index without a condition
// on it (every entry, as the embedded engine's SCAN).
void wholeReads(const QJsonObject& node, QStringList* tables) {
    const QString type = node.value(QLatin1String("Node Type")).toString();
    const QString table = node.value(QLatin1String("Relation Name")).toString();
    // An index scan with no Index Cond reads every entry, so it counts as a whole read just as a
    // sequential scan does.
    const bool indexed = type == QLatin1String("Index Scan") || type == QLatin1String("Index Only Scan");
    if (type == QLatin1String("Seq Scan") || (indexed && !node.contains(QLatin1String("Index Cond"))))
        *tables << table;
    for (const QJsonValue child : node.value(QLatin1String("Plans")).toArray())
        wholeReads(child.toObject(), tables);
}

QString planText(const QJsonObject& node, int depth = 0) {
    // Each level of depth is indented by two more spaces; each of the four keys is appended only
    // when the node has it.
    QString text = QString(depth * 2, QLatin1Char(' ')) + node.value(QLatin1String("Node Type")).toString();
    for (const char* key : {"Relation Name", "Index Name", "Index Cond", "Filter"})
        if (node.contains(QLatin1String(key)))
            text +=
                QStringLiteral(" %1: %2").arg(QLatin1String(key), node.value(QLatin1String(key)).toString());
    for (const QJsonValue child : node.value(QLatin1String("Plans")).toArray())
        text += QLatin1Char('\n') + planText(child.toObject(), depth + 1);
    return text;
}

QStringList serverFullScans(core::Database& db, const QStringList& sql, const QStringList& tables) {
    QStringList found;
    for (const QString& statement : sql) {
        if (!plannable(statement))
            continue;
        const QJsonObject plan = serverPlan(db, statement);
        QStringList read;
        wholeReads(plan, &read);
        // A statement is reported once, with its whole plan, however many of its tables are read
        // whole. Table names are compared without regard to case.
        for (const QString& table : read)
            if (tables.isEmpty() || tables.contains(table, Qt::CaseInsensitive)) {
                found << statement + QStringLiteral("\n  ") + planText(plan);
                break;
            }
    }
    return found;
}

bool readsOnlyIndexes(const QJsonObject& node) {
    const QString type = node.value(QLatin1String("Node Type")).toString();
    // Any node naming a table that is not an Index Only Scan fails the check. Nodes without a
    // table, such as joins and sorts, only pass the check on to their children.
    if (node.contains(QLatin1String("Relation Name")) && type != QLatin1String("Index Only Scan"))
        return false;
    for (const QJsonValue child : node.value(QLatin1String("Plans")).toArray())
        if (!readsOnlyIndexes(child.toObject()))
            return false;
    return true;
}
} // namespace

QString queryPlan(core::Database& db, const QString& statement) {
    if (onServerEngine(db))
        return plannable(statement) ? planText(serverPlan(db, statement)) : QString();
    QStringList steps;
    core::Query(db, QStringLiteral("EXPLAIN QUERY PLAN ") + statement)
        .forEachRow([&steps](const QVector<QVariant>& r) { steps << r.last().toString(); });
    return steps.join(QStringLiteral("\n  "));
}

bool readsIndexesAlone(core::Database& db, const QString& statement) {
    if (onServerEngine(db)) {
        // The server reads an index alone only for rows its visibility map knows to be seen by
        // everyone: what its vacuum (automatic in a shop) records.
        QStringList tables;
        // A std::function is used so that the lambda can call itself for child plans.
        const std::function<void(const QJsonObject&)> collect = [&](const QJsonObject& node) {
            if (node.contains(QLatin1String("Relation Name")))
                tables << node.value(QLatin1String("Relation Name")).toString();
            for (const QJsonValue child : node.value(QLatin1String("Plans")).toArray())
                collect(child.toObject());
        };
        collect(serverPlan(db, statement));
        // VACUUM (ANALYZE) records visibility and statistics for each table read, and the plan is
        // then made again.
        for (const QString& table : tables)
            db.execScript(QStringLiteral("VACUUM (ANALYZE) %1;").arg(core::quoteIdentifier(table)));
        return readsOnlyIndexes(serverPlan(db, statement));
    }
    // On the file engine, only a plan mentioning a COVERING INDEX counts.
    return queryPlan(db, statement).contains(QLatin1String("COVERING INDEX"));
}

QStringList fullScans(core::Database& db, const QStringList& sql, const QStringList& tables) {
    if (onServerEngine(db))
        return serverFullScans(db, sql, tables);
    QStringList found;
    for (const QString& statement : sql) {
        // The check is case-sensitive: only statements starting with uppercase BEGIN or COMMIT are
        // skipped.
        if (statement.startsWith(QLatin1String("BEGIN")) || statement.startsWith(QLatin1String("COMMIT")))
            continue;
        QStringList plan;
        core::Query(db, QStringLiteral("EXPLAIN QUERY PLAN ") + statement)
            .forEachRow([&plan](const QVector<QVariant>& r) { plan << r.last().toString(); });
        for (const QString& step : plan) {
            const QStringList words = step.split(QLatin1Char(' '));
            // "SCAN TABLE T" or, in newer engines, "SCAN T".
            const QString table = words.value(words.value(1) == QLatin1String("TABLE") ? 2 : 1);
            if (words.value(0) == QLatin1String("SCAN") &&
                (tables.isEmpty() || tables.contains(table, Qt::CaseInsensitive))) {
                found << statement + QStringLiteral("\n  ") + plan.join(QStringLiteral("\n  "));
                break;
            }
        }
    }
    return found;
}

} // namespace test
