#pragma once

#include "core/Password.h"

#include <QDialog>
#include <QVector>
#include <memory>

namespace Ui {
class TFrmLogin;
}

namespace core {

class Database;

// Who logged in. No password is kept: the lock screen checks against the stored hash.
struct LoggedInOperator {
    qlonglong key = -1; // row key: what every permission check asks about
    QString userName;   // OP: shown, and stamped on records
    QString number;     // Bm
};

// The login dialog: choose an operator, type the password.
class TFrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLogin(Database& db, QWidget* parent = nullptr);
    ~TFrmLogin() override;

    // Fills the operator list; throws DbError when the table cannot be read.
    void load();

    bool loggedIn() const { return loggedIn_; }
    const LoggedInOperator& result() const { return result_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private slots:
    void CbUserChange();
    void BtnLoginClick();

private:
    struct Entry {
        qlonglong key;
        QString number;
        QString userName;
        QString passwordHash;
    };

    bool selectedHasInitialPassword() const;
    void checkPassword(const QString& typed);
    void setTrying(bool waiting);

    const std::unique_ptr<Ui::TFrmLogin> ui;
    Database& db_;
    QVector<Entry> operators_;
    bool loggedIn_ = false;
    LoggedInOperator result_;
    PasswordThrottle throttle_;
};

} // namespace core
