/*
 * Builds the desk calculator window from a table of keys and sends each press, from a button or
 * the keyboard, as a key string into the Calculator held in calc_. Every press goes through
 * press(), which passes the string on and then refreshes the display and the memory marker from
 * calc_, so the widgets show only what calc_ reports. The keyboard handler maps Qt keys and typed
 * characters, including other spellings such as a comma or ×, onto the strings the buttons send.
 */
#include "shell/TFrm_Calculator.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// One grid button: name becomes its object name, caption is the text it shows, and key is the
// string press() receives; row, column and span place it in the QGridLayout, and span counts
// columns.
struct Key {
    const char* name;
    const char* caption;
    const char* key;
    int row;
    int column;
    int span;
};

// Four columns as on a pocket calculator; the memory row on top.
const Key kKeys[] = {
    {"BtnMC", "MC", "MC", 0, 0, 1},     {"BtnMR", "MR", "MR", 0, 1, 1},   {"BtnMPlus", "M+", "M+", 0, 2, 1},
    {"BtnMMinus", "M−", "M-", 0, 3, 1}, {"BtnClear", "C", "C", 1, 0, 1},  {"BtnBack", "←", "Back", 1, 1, 1},
    {"BtnPercent", "%", "%", 1, 2, 1},  {"BtnDiv", "÷", "/", 1, 3, 1},    {"Btn7", "7", "7", 2, 0, 1},
    {"Btn8", "8", "8", 2, 1, 1},        {"Btn9", "9", "9", 2, 2, 1},      {"BtnMul", "×", "*", 2, 3, 1},
    {"Btn4", "4", "4", 3, 0, 1},        {"Btn5", "5", "5", 3, 1, 1},      {"Btn6", "6", "6", 3, 2, 1},
    {"BtnSub", "−", "-", 3, 3, 1},      {"Btn1", "1", "1", 4, 0, 1},      {"Btn2", "2", "2", 4, 1, 1},
    {"Btn3", "3", "3", 4, 2, 1},        {"BtnAdd", "+", "+", 4, 3, 1},    {"Btn0", "0", "0", 5, 0, 2},
    {"BtnDot", ".", ".", 5, 2, 1},      {"BtnEquals", "=", "=", 5, 3, 1},
};

} // namespace

TFrm_Calculator::TFrm_Calculator(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Frm_Calculator"));
    setWindowTitle(QStringLiteral("计算器"));
    // Read-only and never focused, so typing reaches the window's keyPressEvent instead of editing
    // the text.
    Display = new QLineEdit(this);
    Display->setObjectName(QStringLiteral("Display"));
    Display->setReadOnly(true);
    Display->setFocusPolicy(Qt::NoFocus);
    Display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = Display->font();
    big.setPointSize(18);
    Display->setFont(big);
    LbMemory = new QLabel(this);
    LbMemory->setObjectName(QStringLiteral("LbMemory"));
    LbMemory->setFixedWidth(20);

    auto* top = new QHBoxLayout;
    top->addWidget(LbMemory);
    top->addWidget(Display);
    auto* grid = new QGridLayout;
    for (const Key& k : kKeys) {
        auto* b = new QPushButton(QString::fromUtf8(k.caption), this);
        b->setObjectName(QString::fromLatin1(k.name));
        // The keyboard stays with the window: a focused button would take Enter for itself.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(56, 40);
        const QString key = QString::fromLatin1(k.key);
        // Each lambda keeps its own copy of key: BtnMMinus shows M− but sends the ASCII M-, and
        // BtnDiv shows ÷ but sends /, the same character the keyboard's slash produces.
        connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
        // Btn0 spans two columns, 0 and 1, which is why BtnDot on the same row starts at column 2.
        grid->addWidget(b, k.row, k.column, 1, k.span);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    // The window itself takes keyboard focus, because the display and every button refuse it.
    setFocusPolicy(Qt::StrongFocus);
    // Fills the display and the memory marker from a cleared calculator, so the window never opens
    // on an empty line.
    press(QStringLiteral("C"));
    setFixedSize(sizeHint());
}

QString TFrm_Calculator::display() const {
    return Display->text();
}

void TFrm_Calculator::press(const QString& key) {
    calc_.press(key);
    Display->setText(calc_.display());
    LbMemory->setText(calc_.hasMemory() ? QStringLiteral("M") : QString());
}

void TFrm_Calculator::keyPressEvent(QKeyEvent* e) {
    // Checked before anything else, so the copy shortcut puts calc_.display() on the clipboard and
    // is never read as a typed character.
    if (e->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(calc_.display());
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Equal:
        press(QStringLiteral("="));
        return;
    case Qt::Key_Backspace:
        press(QStringLiteral("Back"));
        return;
    case Qt::Key_Delete:
        press(QStringLiteral("C"));
        return;
    // Esc works in two steps: while the calculator holds something it clears, and only once
    // isClear() is true does the next Esc close the window.
    case Qt::Key_Escape:
        if (calc_.isClear())
            close();
        else
            press(QStringLiteral("C"));
        return;
    default:
        break;
    }
    const QString text = e->text();
    // One typed character from this set goes to press() unchanged; letters such as C are not in
    // it, so from the keyboard only Delete or Esc clears.
    static const QString keys = QStringLiteral("0123456789.+-*/%");
    if (text.size() == 1 && keys.contains(text.at(0))) {
        press(text);
        return;
    }
    // The desktop's other spellings of the same keys.
    static const QString comma = QStringLiteral(",");
    if (text == comma || text == QStringLiteral("。")) {
        press(QStringLiteral("."));
        return;
    }
    if (text == QStringLiteral("×") || text == QStringLiteral("x") || text == QStringLiteral("X")) {
        press(QStringLiteral("*"));
        return;
    }
    if (text == QStringLiteral("÷")) {
        press(QStringLiteral("/"));
        return;
    }
    // Anything unmapped goes to the base class and keeps Qt's default handling.
    QWidget::keyPressEvent(e);
}

} // namespace shell
