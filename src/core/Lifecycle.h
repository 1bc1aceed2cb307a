#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace core {

// How a run ends and how other programs are started; tests replace both.
class Lifecycle {
public:
    static void quit();
    static bool startDetached(const QString& program, const QStringList& arguments = {});

    static void setQuitHandler(std::function<void()> handler);
    static void setStartHandler(std::function<bool(const QString&, const QStringList&)> handler);
};

// Starts the first program of the list found on the PATH; false when none is installed.
bool startFirstFound(const QStringList& programs);

} // namespace core
