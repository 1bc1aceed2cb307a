#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace core {

class Database;
class TDM;

// Who logged in. No password is kept: the lock screen checks against the stored hash.
struct LoggedInOperator {
    qlonglong key = -1; // row key: what every permission check asks about
    QString userName;   // shown, and stamped on records
    QString number;
};

// What the pages and dialogs of every subsystem work with once an operator has logged in: the
// database, who is at the counter, what they may do, and the time. Subsystems get this, never
// the main window, so that they can be built and tested without it.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(TDM& dm, QObject* parent = nullptr);

    TDM& dm() const { return dm_; }
    Database& db() const;

    const LoggedInOperator& loggedIn() const { return operator_; }
    // Also names the operator to the operation log of the database.
    void setLoggedIn(const LoggedInOperator& who);
    QString op() const { return operator_.userName; }
    QString bm() const { return operator_.number; }
    qlonglong operatorKey() const { return operator_.key; }

    // Asks the stored rights of the logged-in operator afresh; an operator deleted meanwhile has
    // none.
    bool hasPermission(int id) const;
    // The same, and a refusal is announced (refused()), which the windows show to the operator.
    bool checkPermission(int id);

    QDateTime now() const;
    QDate today() const { return now().date(); }

    // After the database was replaced or emptied (restore, clearing): nothing read before may be
    // shown or acted on any more.
    void databaseReplaced() { emit dataReplaced(); }

signals:
    void refused(const QString& text);
    // Windows that keep rows of the database reload them or let them go.
    void dataReplaced();

private:
    TDM& dm_;
    LoggedInOperator operator_;
};

} // namespace core
