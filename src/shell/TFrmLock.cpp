/*
 * Covers the primary screen, frameless and on top, until the logged-in operator's password is
 * typed. Each try passes through the throttle, which calls setTrying to disable input while it
 * waits and then checkPassword with the text copied at the click. checkPassword reads the operator
 * row afresh, audits the try and accepts only on a match; Esc, Alt+F4 and window-manager closes
 * cannot end the dialog.
 */
#include "shell/TFrmLock.h"

#include "core/AuditLog.h"
#include "core/Clock.h"
#include "core/OperatorStore.h"
#include "core/Password.h"
#include "shell/Artwork.h"
#include "ui/ErrorBox.h"
#include "ui/Lifecycle.h"
#include "ui/Messages.h"
#include "ui_TFrmLock.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace shell {

using namespace core;

TFrmLock::TFrmLock(Database& db, qlonglong operatorKey, const QString& userName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::TFrmLock>())
    , db_(db)
    , operatorKey_(operatorKey)
    , clock_(new QTimer(this)) {
    ui->setupUi(this);
    ui->ImgLock->setPixmap(bannerPixmap(ui->ImgLock->size(), ui::appTitle(), QStringLiteral("系统已锁定")));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    setGeometry(QRect(QPoint(0, 0), screen.size()));
    ui->PnlLock->move(panelPosition(screen.size()));
    ui->lbl2->setText(QStringLiteral("登录用户：") + userName);
    connect(ui->BtnReturn, &QPushButton::clicked, this, &TFrmLock::BtnReturnClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrmLock::BtnExitClick);
    connect(clock_, &QTimer::timeout, this, &TFrmLock::TimerTick);
    // The clock label first changes one tick after construction.
    clock_->start(1000);
    ui->PassEdit->setFocus();
}

TFrmLock::~TFrmLock() = default;

// Example: 1366 × 768 gives (283, 84); 1025 × 601 gives halves 112.5 and 0.5, rounded to 112 and
// 0; a screen narrower than 800 gives a negative x.
QPoint TFrmLock::panelPosition(const QSize& screen) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return QPoint(static_cast<int>(std::nearbyint((screen.width() - 800) / 2.0)),
                  static_cast<int>(std::nearbyint((screen.height() - 600) / 2.0)));
}

void TFrmLock::TimerTick() {
    ui->timer->setText(formatDateTime(Clock::now()));
}

void TFrmLock::BtnReturnClick() {
    // A click or Enter while a try is waiting on the throttle is dropped instead of starting a
    // second check.
    if (waiting_)
        return;
    const QString typed = ui->PassEdit->text();
    throttle_.checkWhenDue(
        this, [this](bool waiting) { setTrying(waiting); }, [this, typed] { checkPassword(typed); });
}

void TFrmLock::setTrying(bool waiting) {
    waiting_ = waiting;
    ui->PassEdit->setEnabled(!waiting);
    ui->BtnReturn->setEnabled(!waiting);
    if (!waiting)
        ui->PassEdit->setFocus();
}

void TFrmLock::checkPassword(const QString& typed) {
    bool matches = false;
    // A read that fails keeps the lock: the screen must never open on an error.
    ui::guarded(this, [&] {
        // The row is read on every try, so the current stored hash is used; a missing row counts
        // as a wrong password and writes no audit entry.
        const std::optional<StoredOperator> op = findOperator(db_, operatorKey_);
        matches = op && verifyPassword(typed, op->passwordHash);
        // Recorded before the screen opens: a write that fails keeps it locked.
        if (op)
            writeAuditAs(db_, {op->number, op->userName},
                         {matches ? audit::kUnlock : audit::kLoginFailed,
                          matches ? QStringLiteral("解锁") : QStringLiteral("解锁密码错误"), op->number});
    });
    if (matches) {
        throttle_.succeeded();
        unlocking_ = true;
        accept();
        return;
    }
    // A failed read also ends here, counting against the throttle like a wrong password.
    throttle_.failed();
    ui::message(QStringLiteral("提示"),
                throttle_.wrongPasswordText(QStringLiteral("密码输入错误，请重新输入。")),
                ui::Icon::Question);
    ui->PassEdit->setFocus();
}

void TFrmLock::BtnExitClick() {
    if (ui::ask(QStringLiteral("提醒"), QStringLiteral("你确定要退出本系统吗？")))
        ui::Lifecycle::quit();
}

// The empty body keeps every reject() path, Esc included, from closing the lock.
void TFrmLock::reject() {}

void TFrmLock::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        BtnReturnClick();
        return;
    }
    if (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier))
        return;
    QDialog::keyPressEvent(e);
}

void TFrmLock::closeEvent(QCloseEvent* e) {
    // Alt+F4 and the window manager cannot lift the lock; only the password can.
    if (!unlocking_)
        e->ignore();
}

} // namespace shell
