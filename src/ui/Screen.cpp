#include "ui/Screen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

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

// Moves the frame inside the area, keeping the top-left corner visible when it cannot fit.
void moveInside(QWidget* window, const QRect& area) {
    const QRect frame = window->frameGeometry();
    QPoint topLeft = frame.topLeft();
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - frame.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - frame.height())));
    if (topLeft != frame.topLeft())
        window->move(topLeft);
}

const QString kStayOnScreen = QStringLiteral("StayOnScreen");

class StayOnScreen : public QObject {
public:
    explicit StayOnScreen(QObject* parent)
        : QObject(parent) {
        setObjectName(kStayOnScreen);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isVisible())
                moveInside(window, availableArea(window));
        }
        return false;
    }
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

void showFitted(QWidget* window) {
    sizeBeforeShow(window);
    const QRect area = availableArea(window);
    // A title bar and borders, as window managers draw them.
    const QSize frame = window->isVisible() ? frameExtra(window) : QSize(16, 48);
    const QSize room = area.size() - frame;
    if (window->width() > room.width() || window->height() > room.height()) {
        window->setMinimumSize(window->minimumSize().boundedTo(room));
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
