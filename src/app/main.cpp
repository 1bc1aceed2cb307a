#include "app/InstallSubsystems.h"
#include "core/Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    core::forbidCoreDumps();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kavelo"));
    installSubsystems();
    return core::runKavelo();
}
