#pragma once

#include "core/OperatorStore.h"
#include "core/Password.h"
#include "core/Session.h"

#include <QDialog>
#include <QVector>
#include <memory>

namespace Ui {
class TFrmLogin;
}

namespace shell {

// The login dialog: choose an operator, type the password.
class TFrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLogin(core::Database& db, QWidget* parent = nullptr);
    ~TFrmLogin() override;

    // Fills the operator list; throws DbError when the table cannot be read.
    void load();

    bool loggedIn() const { return loggedIn_; }
    const core::LoggedInOperator& result() const { return result_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private slots:
    void CbUserChange();
    void BtnLoginClick();

private:
    bool selectedHasInitialPassword() const;
    void checkPassword(const QString& typed);
    void setTrying(bool waiting);

    const std::unique_ptr<Ui::TFrmLogin> ui;
    core::Database& db_;
    QVector<core::StoredOperator> operators_; // number, name and hash trimmed
    bool loggedIn_ = false;
    core::LoggedInOperator result_;
    core::PasswordThrottle throttle_;
};

} // namespace shell
