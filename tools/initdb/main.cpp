// kavelo-initdb <path>: creates a delivered, encrypted Kavelo database at <path>.
// The key is Database/Password of kavelo.ini beside this program (or the default).
// kavelo-initdb --postgresql (or no argument with Engine=postgresql in kavelo.ini): creates the
// tables and first rows in the empty server database that kavelo.ini names.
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
    const bool server = args.size() == 2 ? args.at(1) == QLatin1String("--postgresql")
                                         : args.size() == 1 && core::Settings::onServer();
    if (server) {
        const core::ServerAddress address = core::Settings::serverAddress();
        try {
            core::createServerDatabase(address);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kavelo-initdb: %s\n", e.what());
            return 1;
        }
        std::printf("created the tables in database %s\n", qPrintable(address.name));
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kavelo-initdb <database file>\n"
                             "       kavelo-initdb --postgresql   (the server database of kavelo.ini)\n");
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
