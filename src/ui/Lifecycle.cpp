/*
 * Quitting and starting other programs go through two replaceable handlers, each held in a
 * function-local static. When a handler is empty, the Qt default runs: QCoreApplication::exit,
 * QProcess::startDetached or QDesktopServices::openUrl. openDocument and startFirstFound both end
 * in the start handler when one is set.
 */
#include "ui/Lifecycle.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace ui {

namespace {
std::function<void()>& quitHandler() {
    static std::function<void()> h;
    return h;
}
std::function<bool(const QString&, const QStringList&)>& startHandler() {
    static std::function<bool(const QString&, const QStringList&)> h;
    return h;
}
} // namespace

// A quit handler receives no exit code; only the default path passes code on.
void Lifecycle::quit(int code) {
    if (quitHandler())
        quitHandler()();
    else
        QCoreApplication::exit(code);
}

bool Lifecycle::startDetached(const QString& program, const QStringList& arguments) {
    if (startHandler())
        return startHandler()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

bool Lifecycle::openDocument(const QString& path) {
    if (startHandler())
        return startHandler()(path, {});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void Lifecycle::setQuitHandler(std::function<void()> handler) {
    quitHandler() = std::move(handler);
}

void Lifecycle::setStartHandler(std::function<bool(const QString&, const QStringList&)> handler) {
    startHandler() = std::move(handler);
}

bool startFirstFound(const QStringList& programs) {
    // The list's order is the preference. The first program found decides the result, and a failed
    // start of it does not try the next.
    for (const QString& p : programs) {
        const QString path = QStandardPaths::findExecutable(p);
        if (!path.isEmpty())
            return Lifecycle::startDetached(path);
    }
    return false;
}

} // namespace ui
