#pragma once

#include <QDialog>
#include <memory>

class QTimer;

namespace Ui {
class TFrmLock;
}

namespace core {

// Covers the whole screen until the logged-in operator's password is typed again.
class TFrmLock : public QDialog {
    Q_OBJECT
public:
    TFrmLock(const QString& userName, const QString& loginPassword, QWidget* parent = nullptr);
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
    const std::unique_ptr<Ui::TFrmLock> ui;
    QString loginPassword_;
    QTimer* clock_;
    bool unlocking_ = false;
};

} // namespace core
