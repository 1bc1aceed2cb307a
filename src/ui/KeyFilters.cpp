#include "ui/KeyFilters.h"

#include "ui/ErrorBox.h"

#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {

bool isEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

void focusNext(QWidget* w) {
    QWidget* next = w->nextInFocusChain();
    // Skip what cannot take the focus (labels, hidden or disabled controls).
    while (next && next != w &&
           !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    if (next)
        next->setFocus(Qt::TabFocusReason);
}

class EnterToNext : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(e))) {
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
        // Editing and navigation keys without text (arrows, Delete, Tab, shortcuts) pass.
        if (k->text().isEmpty() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        for (const QChar c : k->text())
            if (!allowed_.contains(c))
                return true;
        return false;
    }

private:
    QString allowed_;
};

class EnterSearch : public QObject {
public:
    EnterSearch(QObject* parent, std::function<void()> search)
        : QObject(parent)
        , search_(std::move(search)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(e))) {
            guarded(search_);
            return true;
        }
        return false;
    }

private:
    std::function<void()> search_;
};

} // namespace

void installEnterToNext(QWidget* field) {
    field->installEventFilter(new EnterToNext(field));
}

void installCharFilter(QWidget* field, const QString& allowed) {
    field->installEventFilter(new CharFilter(field, allowed));
}

void installEnterSearch(QWidget* field, std::function<void()> search) {
    field->installEventFilter(new EnterSearch(field, std::move(search)));
}

} // namespace ui
