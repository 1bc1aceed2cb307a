// kavelo-migrate FILE.db: copies a shop's encrypted database into the empty server database that
// kavelo.ini beside this program names ([Database] Host, Port, Name, User, SslMode, Password),
// in one transaction, and proves the copy (row counts and the sums of every number column of
// every table equal on both sides). The file's key is asked for on the terminal (or read as the
// first line of the standard input); the file itself is only read.
#include "core/Database.h"
#include "core/DatabaseFiles.h"
#include "core/DatabaseSetup.h"
#include "core/ServerMigration.h"
#include "core/Settings.h"
#include "core/TDM.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// The key typed without showing it.
QString readKey() {
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fprintf(stderr, "数据库文件的密码（原来 kavelo.ini 中的 Database/Password）：");
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    return QString::fromStdString(line);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kavelo-migrate <database file>\n"
                             "  copies the file into the empty server database named in kavelo.ini\n");
        return 2;
    }
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "kavelo-migrate: %s is not a file\n", qPrintable(path));
        return 1;
    }
    const QString key = readKey();
    try {
        std::fprintf(stderr, "检查数据库文件……\n");
        // The whole file, as a restore checks it: a damaged file is not copied.
        core::checkDatabaseFile(path, key);
        core::Database source;
        source.open(path, key, core::Database::Mode::ReadOnlyCopy);
        if (core::TDM::verify(source) != core::kSchemaVersion)
            throw std::runtime_error(
                "数据库文件是旧版本的格式：请先用本版本的程序打开它一次（程序会升级它），再复制。");
        core::Database server;
        server.openServer(core::Settings::serverAddress());
        const core::MigrationReport report =
            core::migrateToServer(source, server, [](const QString& table, qint64 done, qint64 total) {
                std::fprintf(stderr, "\r%-14s %lld / %lld", qPrintable(table), static_cast<long long>(done),
                             static_cast<long long>(total));
                if (done == total)
                    std::fprintf(stderr, "\n");
            });
        for (const QString& line : report.tables)
            std::printf("%s\n", qPrintable(line));
        std::printf("复制完成，已核对：每个表的行数和每个数字列的合计都与原文件相同。\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "\nkavelo-migrate: %s\n", e.what());
        return 1;
    }
}
