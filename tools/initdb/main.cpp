// kavelo-initdb <path>: creates a delivered, encrypted Kavelo database at <path>.
// The key is Database/Password of kavelo.ini beside this program (or the default).
#include "NewDatabase.h"
#include "core/DatabaseSetup.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kavelo-initdb <database file>\n");
        return 2;
    }
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    const QString key = tools::keyForNewDatabase("kavelo-initdb", path);
    if (key.isEmpty())
        return 1;
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Removes what it created when it fails; an existing file is never touched.
        core::createDatabase(path, key);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavelo-initdb: %s\n", e.what());
        return 1;
    }
    std::printf("created %s\n", qPrintable(path));
    return 0;
}
