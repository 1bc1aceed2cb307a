#pragma once

#include "core/Password.h"

#include <QDialog>
#include <memory>

class QTimer;

namespace Ui {
class TFrmLock;
}

namespace core {
class Database;
}

namespace shell {

// Covers the whole screen until the logged-in operator's password is typed again.
class TFrmLock : public QDialog {
    Q_OBJECT
public:
    // Unlocks with the stored password of the operator whose row key is given; no password is
    // held in memory.
    TFrmLock(core::Database& db, qlonglong operatorKey, const QString& userName, QWidget* parent = nullptr);
    ~TFrmLock() override;

    // Top-left of the 800 × 600 panel on a screen of this size; halves go to the even neighbour.
    static QPoint panelPosition(const QSize& screen);

    void reject() override; // Esc has no action here

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private slots:
    void BtnReturnClick();
    void BtnExitClick();
    void TimerTick();

private:
    void checkPassword(const QString& typed);
    void setTrying(bool waiting);

    const std::unique_ptr<Ui::TFrmLock> ui;
    core::Database& db_;
    qlonglong operatorKey_;
    QTimer* clock_;
    bool unlocking_ = false;
    bool waiting_ = false;
    core::PasswordThrottle throttle_;
};

} // namespace shell
