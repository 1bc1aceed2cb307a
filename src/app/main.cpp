/*
 * Starts the application: it calls shell::forbidCoreDumps before the QApplication exists, installs
 * the Chinese texts and the subsystems, then returns what shell::runKavelo returns.
 */
#include "app/InstallSubsystems.h"
#include "shell/Startup.h"
#include "ui/Language.h"

#include <QApplication>

int main(int argc, char** argv) {
    shell::forbidCoreDumps();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kavelo"));
    ui::installChinese();
    installSubsystems();
    return shell::runKavelo();
}
