#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace ui {

// How a run ends and how other programs are started; tests replace both.
class Lifecycle {
public:
    // Ends the run with this exit code.
    static void quit(int code = 0);
    static bool startDetached(const QString& program, const QStringList& arguments = {});
    // Opens a file with the desktop's program for its kind; false when none could be started.
    // It starts a program too, so a test's start handler receives it (the file as the program,
    // no arguments) instead.
    static bool openDocument(const QString& path);

    static void setQuitHandler(std::function<void()> handler);
    static void setStartHandler(std::function<bool(const QString&, const QStringList&)> handler);
};

// Starts the first program of the list found on the PATH; false when none is installed.
bool startFirstFound(const QStringList& programs);

} // namespace ui
