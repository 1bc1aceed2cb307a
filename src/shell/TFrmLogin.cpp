#include "shell/TFrmLogin.h"

#include "core/AuditLog.h"
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/OperatorStore.h"
#include "core/Password.h"
#include "shell/Artwork.h"
#include "ui/ErrorBox.h"
#include "ui/Messages.h"
#include "ui_TFrmLogin.h"

#include <QTimer>

namespace shell {

using namespace core;

TFrmLogin::TFrmLogin(Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TFrmLogin>())
    , db_(db) {
    ui->setupUi(this);
    ui->ImgHeader->setPixmap(bannerPixmap(ui->ImgHeader->minimumSize(), ui::appTitle(),
                                          QStringLiteral("最易用、最实用的会员管理平台")));
    ui->LbPass->setText(QStringLiteral("管理员初始密码:") + kInitialAdminPassword);
    ui->LbPass->hide();
    connect(ui->CbUser, &QComboBox::currentIndexChanged, this, &TFrmLogin::CbUserChange);
    connect(ui->BtnLogin, &QPushButton::clicked, this, &TFrmLogin::BtnLoginClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &TFrmLogin::reject);
    ui->EdtPassword->setFocus();
}

TFrmLogin::~TFrmLogin() = default;

void TFrmLogin::load() {
    // Every operator is listed, however many there are.
    const QSignalBlocker block(ui->CbUser);
    for (StoredOperator op : listOperators(db_)) {
        ui->CbUser->addItem(op.userName);
        op.number = op.number.trimmed();
        op.userName = op.userName.trimmed();
        op.passwordHash = op.passwordHash.trimmed();
        operators_.push_back(op);
    }
    if (!operators_.isEmpty())
        ui->CbUser->setCurrentIndex(0);
}

void TFrmLogin::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Checking a password hash takes a noticeable moment: the dialog shows first.
    QTimer::singleShot(0, this, &TFrmLogin::CbUserChange);
}

bool TFrmLogin::selectedHasInitialPassword() const {
    const int i = ui->CbUser->currentIndex();
    return i >= 0 && i < operators_.size() &&
           verifyPassword(kInitialAdminPassword, operators_.at(i).passwordHash);
}

void TFrmLogin::CbUserChange() {
    ui->LbPass->setVisible(selectedHasInitialPassword());
}

void TFrmLogin::BtnLoginClick() {
    const QString typed = ui->EdtPassword->text();
    throttle_.checkWhenDue(
        this, [this](bool waiting) { setTrying(waiting); }, [this, typed] { checkPassword(typed); });
}

// While a try waits for its check, nothing else can be typed or sent.
void TFrmLogin::setTrying(bool waiting) {
    ui->CbUser->setEnabled(!waiting);
    ui->EdtPassword->setEnabled(!waiting);
    ui->BtnLogin->setEnabled(!waiting);
    if (!waiting)
        ui->EdtPassword->setFocus();
}

void TFrmLogin::checkPassword(const QString& typed) {
    const int i = ui->CbUser->currentIndex();
    if (i >= 0 && i < operators_.size() && ui->CbUser->currentText() == operators_.at(i).userName &&
        verifyPassword(typed, operators_.at(i).passwordHash)) {
        bool logged = false;
        // No login goes unrecorded: should the log not take it, the login is refused.
        ui::guarded(this, [&] {
            writeAuditAs(db_, {operators_.at(i).number, operators_.at(i).userName},
                         {audit::kLogin, QStringLiteral("登录"), operators_.at(i).number});
            logged = true;
        });
        if (!logged)
            return;
        result_ = {operators_.at(i).key, operators_.at(i).userName, operators_.at(i).number};
        loggedIn_ = true;
        throttle_.succeeded();
        accept();
        return;
    }
    // Also when the password would match only without its surrounding blanks: what is typed
    // here is what the lock screen asks for later, so it must be exactly right.
    throttle_.failed();
    if (i >= 0 && i < operators_.size())
        ui::guarded(this, [&] {
            writeAuditAs(db_, {operators_.at(i).number, operators_.at(i).userName},
                         {audit::kLoginFailed, QStringLiteral("登录密码错误"), operators_.at(i).number});
        });
    ui::message(QStringLiteral("警告"),
                throttle_.wrongPasswordText(QStringLiteral("密码输入错误,请重新输入!")), ui::Icon::Warning);
    ui->EdtPassword->clear();
    ui->EdtPassword->setFocus();
}

void TFrmLogin::reject() {
    loggedIn_ = false;
    QDialog::reject();
}

} // namespace shell
