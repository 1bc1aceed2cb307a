#pragma once

#include "shell/Calculator.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace shell {

// The built-in desk calculator, for a desktop without a calculator program of its own: the
// buttons and the keyboard (digits, + - * /, %, Enter or =, Backspace, Delete for C; Esc clears,
// and on a clear calculator closes the window; Ctrl+C copies the display).
class TFrm_Calculator : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_Calculator(QWidget* parent = nullptr);
    QString display() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void press(const QString& key);

    Calculator calc_;
    QLineEdit* Display;
    QLabel* LbMemory;
};

} // namespace shell
