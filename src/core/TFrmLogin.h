#pragma once

#include <QDialog>
#include <QVector>
#include <memory>

namespace Ui {
class TFrmLogin;
}

namespace core {

class Database;

struct LoggedInOperator {
    QString userName; // OP
    QString number;   // Bm
    QString password; // EdtPass: exactly as typed, kept in memory for the lock screen only
};

// The login dialog: choose an operator, type the password.
class TFrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLogin(Database& db, QWidget* parent = nullptr);
    ~TFrmLogin() override;

    bool loggedIn() const { return loggedIn_; }
    const LoggedInOperator& result() const { return result_; }

    void reject() override;

private slots:
    void CbUserChange();
    void BtnLoginClick();

private:
    struct Entry {
        QString number;
        QString userName;
        QString passwordHash;
    };

    void loadOperators(Database& db);
    bool selectedHasInitialPassword() const;

    const std::unique_ptr<Ui::TFrmLogin> ui;
    QVector<Entry> operators_;
    bool loggedIn_ = false;
    LoggedInOperator result_;
};

} // namespace core
