#include "ui/KeyFilters.h"

#include "ui/ErrorBox.h"
#include "ui/FieldWidths.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace ui {

namespace {

bool isEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// What actually takes the focus when w is given it.
QWidget* focusTarget(QWidget* w) {
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

// A control's own parts (the line edit inside a date edit or a combo box) hand the focus back
// to the control: moving there would leave the focus where it was.
bool partOf(QWidget* control, QWidget* candidate) {
    return control->isAncestorOf(candidate) || control->isAncestorOf(focusTarget(candidate)) ||
           focusTarget(candidate) == control;
}

void focusNext(QWidget* w) {
    QWidget* control = focusTarget(w);
    QWidget* next = w->nextInFocusChain();
    // Skip what cannot take the focus (labels, hidden or disabled controls) and the control's
    // own parts.
    while (next && next != w &&
           (partOf(control, next) || partOf(w, next) ||
            !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus))))
        next = next->nextInFocusChain();
    if (next && next != w)
        next->setFocus(Qt::TabFocusReason);
}

// Keys that type nothing (Esc, function keys) are not characters to filter.
bool typesText(const QKeyEvent* k) {
    for (const QChar c : k->text())
        if (c.isPrint())
            return true;
    return false;
}

// In a field of several lines, Shift+Enter or Ctrl+Enter still breaks the line.
bool breaksLine(QObject* o, const QKeyEvent* e) {
    return (qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o)) &&
           (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
}

class EnterToNext : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(e)) &&
            !breaksLine(o, static_cast<QKeyEvent*>(e))) {
            focusNext(static_cast<QWidget*>(o));
            return true;
        }
        return false;
    }
};

class CharFilter : public QObject {
public:
    CharFilter(QObject* parent, QString allowed)
        : QObject(parent)
        , allowed_(std::move(allowed)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (isEnter(k)) {
            focusNext(static_cast<QWidget*>(o));
            return true;
        }
        if (k->key() == Qt::Key_Backspace)
            return false;
        // Editing and navigation keys (arrows, Delete, Tab, Esc, shortcuts) pass.
        if (!typesText(k) || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        for (const QChar c : k->text())
            if (!allowed_.contains(c))
                return true;
        return false;
    }

private:
    QString allowed_;
};

class EnterRuns : public QObject {
public:
    EnterRuns(QObject* parent, std::function<void()> action)
        : QObject(parent)
        , action_(std::move(action)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(e))) {
            guarded(static_cast<QWidget*>(o), action_);
            return true;
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

void installEnterToNext(QWidget* field) {
    field->installEventFilter(new EnterToNext(field));
}

void installCharFilter(QWidget* field, const QString& allowed) {
    field->setProperty(kTypedCharsProperty, allowed);
    field->installEventFilter(new CharFilter(field, allowed));
}

void installEnterRuns(QWidget* field, std::function<void()> action) {
    field->installEventFilter(new EnterRuns(field, std::move(action)));
}

} // namespace ui
