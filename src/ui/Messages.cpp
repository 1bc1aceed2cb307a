/*
 * Every message box goes through one replaceable Messages sink, which is the installed one or else
 * a static AppMessages. The helpers (message, ask, askDestructive and the rest) fill a MessageBox
 * whose parent comes from OperationOwner::boxParent. That parent is read from a stack of owners
 * that OperationOwner's constructor and destructor push and pop. AppMessages builds a QMessageBox
 * with Chinese button labels, runs it and maps the pressed button's role back to an Answer.
 * ScriptedMessages answers from a queue instead.
 */
#include "ui/Messages.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

namespace ui {

namespace {
Messages*& installed() {
    static Messages* m = nullptr;
    return m;
}
} // namespace

// install only stores the pointer, so an installed sink must outlive its use until
// install(nullptr) is called.
Messages& Messages::current() {
    static AppMessages app;
    return installed() ? *installed() : app;
}

void Messages::install(Messages* messages) {
    installed() = messages;
}

namespace {
// Guarded: an operation's window may be deleted while a box is still to be shown.
QPointer<QWidget>& currentOwner() {
    static QPointer<QWidget> owner;
    return owner;
}

// Climbs from window to parent window until one is visible. For example, a dialog closed inside
// its own handler yields the window it stood over.
QWidget* visibleWindowOf(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        w = w->window();
        if (w->isVisible())
            return w;
    }
    return nullptr;
}
} // namespace

// The destructor restores the saved owner, so nested scopes must end in reverse order for the
// stack to unwind correctly.
OperationOwner::OperationOwner(QWidget* owner)
    : previous_(currentOwner()) {
    currentOwner() = owner;
}

OperationOwner::~OperationOwner() {
    currentOwner() = previous_;
}

// A nullptr result gives a box with no parent.
QWidget* OperationOwner::boxParent() {
    if (QWidget* w = visibleWindowOf(currentOwner()))
        return w;
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QMainWindow"))
            return w;
    return nullptr;
}

std::unique_ptr<QMessageBox> AppMessages::build(const MessageBox& box) {
    auto mb = std::make_unique<QMessageBox>(box.parent);
    mb->setWindowTitle(box.caption);
    // Texts write line breaks as \r or \r\n; the box wants \n.
    QString text = box.text;
    // "\r\n" is replaced before a lone '\r', so "a\r\nb" gets one line break, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    mb->setText(text);
    switch (box.icon) {
    case Icon::Question:
        mb->setIcon(QMessageBox::Question);
        break;
    case Icon::Information:
        mb->setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        mb->setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        mb->setIcon(QMessageBox::Critical);
        break;
    case Icon::None:
        break;
    }
    // These stay null only for Ok and SaveDiscardCancel, which both return early. The lines after
    // the switch therefore see only YesNo and OkCancel.
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    switch (box.buttons) {
    case Buttons::YesNo:
        yes = mb->addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        no = mb->addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        break;
    case Buttons::OkCancel:
        yes = mb->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        no = mb->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    case Buttons::Ok:
        mb->setDefaultButton(mb->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole));
        return mb;
    case Buttons::SaveDiscardCancel: {
        // Enter keeps the work open: nothing is lost by a hasty key.
        mb->addButton(QStringLiteral("保存(&S)"), QMessageBox::AcceptRole);
        mb->addButton(QStringLiteral("不保存(&N)"), QMessageBox::DestructiveRole);
        QPushButton* cancel = mb->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        mb->setDefaultButton(cancel);
        mb->setEscapeButton(cancel);
        return mb;
    }
    }
    mb->setEscapeButton(no);
    // A destructive YesNo box defaults to 否, and a destructive OkCancel box defaults to 取消.
    mb->setDefaultButton(box.destructive ? no : yes);
    return mb;
}

Answer AppMessages::answerOf(const QMessageBox& shown) {
    // A box closed by its window's close button counts as its escape button.
    const QAbstractButton* pressed = shown.clickedButton() ? shown.clickedButton() : shown.escapeButton();
    // Roles map back by count. AcceptRole is 保存 in the three-button box and 确定 otherwise.
    // RejectRole is 取消 unless it is the only button. Closing a YesNo box falls to its escape
    // button, 否, and so answers No.
    switch (pressed ? shown.buttonRole(const_cast<QAbstractButton*>(pressed)) : QMessageBox::RejectRole) {
    case QMessageBox::YesRole:
        return Answer::Yes;
    case QMessageBox::NoRole:
    case QMessageBox::DestructiveRole: // 不保存
        return Answer::No;
    case QMessageBox::AcceptRole:
        // 保存 beside 不保存; otherwise 确定.
        return shown.buttons().size() > 2 ? Answer::Yes : Answer::Ok;
    case QMessageBox::RejectRole:
        return shown.buttons().size() > 1 ? Answer::Cancel : Answer::Ok;
    default:
        return Answer::Ok;
    }
}

Answer AppMessages::show(const MessageBox& box) {
    const std::unique_ptr<QMessageBox> mb = build(box);
    mb->exec();
    return answerOf(*mb);
}

// Uses the first visible QMainWindow and shows the line for 30000 ms. Only "\r\n" pairs are joined
// into a space.
void AppMessages::status(const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible()) {
            // One line: the status bar shows no line breaks.
            main->statusBar()->showMessage(QString(text).replace(QLatin1String("\r\n"), QLatin1String(" ")),
                                           30000);
            return;
        }
}

// Mirrors the default button that build chooses. For example, a destructive YesNo box gives No and
// SaveDiscardCancel gives Cancel.
Answer defaultAnswer(const MessageBox& box) {
    switch (box.buttons) {
    case Buttons::YesNo:
        return box.destructive ? Answer::No : Answer::Yes;
    case Buttons::OkCancel:
        return box.destructive ? Answer::Cancel : Answer::Ok;
    case Buttons::SaveDiscardCancel:
        return Answer::Cancel;
    case Buttons::Ok:
        break;
    }
    return Answer::Ok;
}

// Ok boxes consume no queued answer. A queued nullopt (from pressEnter) resolves against this
// box's own buttons.
Answer ScriptedMessages::show(const MessageBox& box) {
    shown_.append(box);
    if (box.buttons == Buttons::Ok)
        return Answer::Ok;
    if (answers_.isEmpty()) {
        ++unexpected_;
        return box.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
    return answers_.takeFirst().value_or(defaultAnswer(box));
}

QStringList ScriptedMessages::texts() const {
    QStringList t;
    for (const MessageBox& b : shown_)
        t << b.text;
    return t;
}

QString appTitle() {
    return QStringLiteral("Kavelo会员管理系统");
}

Answer message(const QString& caption, const QString& text, Icon icon, Buttons buttons) {
    // The parent is chosen when the box is asked for, not when the caller's scope began.
    return Messages::current().show(MessageBox{caption, text, icon, buttons, OperationOwner::boxParent()});
}

bool ask(const QString& caption, const QString& text, Icon icon) {
    return message(caption, text, icon, Buttons::YesNo) == Answer::Yes;
}

bool askDestructive(const QString& caption, const QString& text, Icon icon, Buttons buttons) {
    MessageBox box{caption, text, icon, buttons, OperationOwner::boxParent()};
    box.destructive = true;
    const Answer answer = Messages::current().show(box);
    // Yes and Ok both confirm, so the result is true for 是, 确定 or 保存.
    return answer == Answer::Yes || answer == Answer::Ok;
}

void notice(const QString& text) {
    message(QStringLiteral("提示"), text, Icon::Question);
}

void plain(const QString& text) {
    message(appTitle(), text, Icon::None);
}

void warning(const QString& text) {
    message(QStringLiteral("警告"), text, Icon::Warning);
}

bool refuse(const BoxLook& look, const QString& text, QWidget* field) {
    message(look.caption, text, look.icon);
    // The focus moves only after the box is closed, onto the field, which must not be null.
    field->setFocus();
    return false;
}

void repeatedNotice(const QString& kind, const QString& text) {
    // The seen kinds live on the current sink, so installing another sink makes every kind new
    // again.
    if (Messages::current().firstTime(kind))
        notice(text);
    else
        Messages::current().status(text);
}

} // namespace ui
