#pragma once

#include "core/TDM.h"
#include "ui/Messages.h"

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>

namespace shell {
class TFrm_Main;
}

namespace test {

// Drives modal dialogs in turn: each dialog that opens gets the next step; a dialog with no
// step left is counted as unexpected and rejected.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    void then(std::function<void(QDialog&)> step) { steps_.push_back(std::move(step)); }
    int unexpected() const { return unexpected_; }
    bool finished() const { return steps_.empty(); }

private:
    std::deque<std::function<void(QDialog&)>> steps_;
    int unexpected_ = 0;
};

// Whether the tests run against a PostgreSQL server (KAVELO_TEST_ENGINE=postgresql, the server
// named by the PG* variables) rather than the encrypted file.
bool onServer();
// Skips the running test on a server: it is about the encrypted file itself.
#define SKIP_ON_SERVER(why)                                                                                  \
    do {                                                                                                     \
        if (test::onServer())                                                                                \
            QSKIP("about the encrypted file: " why);                                                         \
    } while (false)

// A schema of its own on the test server, dropped with everything in it at the end.
class ServerSchema {
public:
    ServerSchema();
    ~ServerSchema();
    ServerSchema(const ServerSchema&) = delete;
    ServerSchema& operator=(const ServerSchema&) = delete;
    const core::ServerAddress& address() const { return address_; }

private:
    core::ServerAddress address_;
};

// A fresh delivered database (in a temporary application folder, or in a schema of its own on
// the test server), scripted message boxes and modal dialogs, and no real quitting or process
// starts.
class Fixture {
public:
    Fixture();
    ~Fixture();

    core::TDM& dm() { return *dm_; }
    core::Database& db() { return dm_->db(); }
    ui::ScriptedMessages& messages() { return messages_; }
    ModalScript& modals() { return modals_; }
    QString appDir() const { return dir_.path(); }

    int quitCount() const { return quits_; }
    const QList<QStringList>& started() const { return started_; } // program + arguments

    // Adds an operator; every flag on unless listed in flagsOff.
    void addOperator(const QString& number, const QString& userName, const QString& password, int kind = 0,
                     const QList<int>& flagsOff = {});
    void setFlag(const QString& userName, int id, bool on);
    // The row key of the operator with this number (-1 when there is none).
    qlonglong operatorKey(const QString& number);

    // A main window logged in as this user (script a login through the dialog).
    std::unique_ptr<shell::TFrm_Main> loginAs(const QString& userName, const QString& password);

    static const QString kKey;

private:
    QTemporaryDir dir_;
    std::unique_ptr<ServerSchema> schema_;
    std::unique_ptr<core::TDM> dm_;
    ui::ScriptedMessages messages_;
    ModalScript modals_;
    int quits_ = 0;
    QList<QStringList> started_;
};

// An exact amount written as the operator types it: "29.304"_m.
inline core::Money operator""_m(const char* text, size_t length) {
    return core::Money::parse(QString::fromLatin1(text, int(length)));
}

// A fixed "now" for one test.
struct FixedClock {
    explicit FixedClock(const QDateTime& t);
    ~FixedClock();
};

// A member row with the given columns, written straight into the database; the others keep
// their defaults.
void addMember(core::Database& db, const QVariantMap& columns);

// Types text key by key as a keyboard would, Chinese included (QTest::keyClicks takes ASCII only).
void typeText(QWidget* widget, const QString& text);

// Makes the database refuse, with message, every write of kind ("insert", "update" or "delete")
// into table of a row for which condition holds (written on new. or old. columns; empty: every
// row), as a constraint the engine checks would: for a write that fails half-way through an
// operation. allowWrites takes the refusal away again.
void refuseWrites(core::Database& db, const QString& name, const QString& kind, const QString& table,
                  const QString& message, const QString& condition = {});
void allowWrites(core::Database& db, const QString& name, const QString& table);

// The engine's plan of statement, as text for a message.
QString queryPlan(core::Database& db, const QString& statement);
// Whether statement reads its tables' rows not at all, only indexes that hold what it needs.
bool readsIndexesAlone(core::Database& db, const QString& statement);

// The statements among sql whose query plan scans a whole table named in tables (any table when
// tables is empty), each with its plan: what an index should serve instead.
QStringList fullScans(core::Database& db, const QStringList& sql, const QStringList& tables = {});

// The named child, failing the test run when it is missing.
template <class T> T* child(const QObject* parent, const QString& name) {
    T* c = parent->findChild<T*>(name);
    if (!c)
        qFatal("missing child %s", qPrintable(name));
    return c;
}

} // namespace test
