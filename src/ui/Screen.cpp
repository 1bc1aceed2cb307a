#include "ui/Screen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The frame the window manager adds, once the window is shown.
QSize frameExtra(const QWidget* window) {
    return window->frameGeometry().size() - window->geometry().size();
}

void sizeBeforeShow(QWidget* window) {
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
}

// The frame the window manager adds: known once the window is shown, assumed before (a title bar
// and borders, as window managers draw them).
QSize frameRoom(const QWidget* window) {
    return window->isVisible() ? frameExtra(window) : QSize(16, 48);
}

// Where the frame is, or will be once a window manager has put one around the window.
QRect frameOf(const QWidget* window) {
    return window->isVisible() ? window->frameGeometry()
                               : QRect(window->pos(), window->size() + frameRoom(window));
}

// Moves the frame inside the area, keeping the top-left corner visible when it cannot fit.
void moveInside(QWidget* window, const QRect& area) {
    const QRect frame = frameOf(window);
    QPoint topLeft = frame.topLeft();
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - frame.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - frame.height())));
    if (topLeft != frame.topLeft())
        window->move(topLeft);
}

// Shrinks the window so that its frame fits the area (as far as its minimum size lets it), then
// moves it inside.
void fitInside(QWidget* window, const QRect& area) {
    const QSize room = area.size() - frameRoom(window);
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    moveInside(window, area);
}

bool isPlacedByItself(const QWidget* window) {
    return window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

const QString kStayOnScreen = QStringLiteral("StayOnScreen");

class StayOnScreen : public QObject {
public:
    explicit StayOnScreen(QObject* parent)
        : QObject(parent) {
        setObjectName(kStayOnScreen);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::WindowStateChange) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isVisible() && !isPlacedByItself(window)) {
                fitInside(window, availableArea(window));
                if (type == QEvent::WindowStateChange && !shownNormal_)
                    centreOnceRestored(window);
                shownNormal_ = true;
            }
        }
        return false;
    }

private:
    // A window first shown maximized has never had a place of its own: window managers restore it
    // to the screen's top-left corner. It is centred instead, once the manager has restored it.
    void centreOnceRestored(QWidget* window) {
        QTimer::singleShot(kRestoreSettles, window, [window] {
            if (!isPlacedByItself(window))
                centreOnScreen(window);
        });
    }
    static constexpr int kRestoreSettles = 50; // ms for the manager's own move to arrive first
    bool shownNormal_ = false;
};

} // namespace

void centreOnScreen(QWidget* window) {
    sizeBeforeShow(window);
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
    moveInside(window, area);
}

void centreOnWindow(QWidget* window, const QWidget* over) {
    if (!over || !over->isVisible()) {
        centreOnScreen(window);
        return;
    }
    sizeBeforeShow(window);
    QRect frame = window->frameGeometry();
    frame.moveCenter(over->frameGeometry().center());
    window->move(frame.topLeft());
    moveInside(window, availableArea(over));
}

void cascadeFrom(QWidget* window, const QWidget* previous) {
    if (!previous || !previous->isVisible()) {
        centreOnScreen(window);
        return;
    }
    sizeBeforeShow(window);
    // One title bar's height: what the window manager drew over the previous window.
    const int step = std::max(previous->geometry().top() - previous->frameGeometry().top(), 24);
    const QPoint from = previous->frameGeometry().topLeft();
    window->move(from + QPoint(step, step));
    moveInside(window, availableArea(previous));
    // Pushed back over the previous one at the edge of the screen: the other way, then.
    const QPoint moved = frameOf(window).topLeft() - from;
    if (std::abs(moved.x()) < step || std::abs(moved.y()) < step) {
        window->move(from - QPoint(step, step));
        moveInside(window, availableArea(previous));
    }
}

void fitToAvailable(QWidget* window) {
    const QRect area = availableArea(window);
    if (!area.isEmpty())
        fitInside(window, area);
}

void showFitted(QWidget* window) {
    sizeBeforeShow(window);
    const QRect area = availableArea(window);
    const QSize room = area.size() - frameRoom(window);
    keepOnScreen(window);
    if (window->width() > room.width() || window->height() > room.height()) {
        // Restored from maximized, it comes back at this size and place: on the screen.
        window->setMinimumSize(window->minimumSize().boundedTo(room));
        window->resize(window->size().boundedTo(room));
        centreOnScreen(window);
        window->showMaximized();
        return;
    }
    centreOnScreen(window);
    window->show();
}

void keepOnScreen(QWidget* window) {
    if (!window->findChild<QObject*>(kStayOnScreen, Qt::FindDirectChildrenOnly))
        window->installEventFilter(new StayOnScreen(window));
}

} // namespace ui
