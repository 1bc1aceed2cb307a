/*
 * Creates new files only their owner can read and write, refusing any that already exist, and
 * removes a database file together with the files the engine keeps beside it. Failures are thrown
 * as std::runtime_error carrying the path and the system's text.
 */
#include "core/Files.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace core {

void createOwnerOnlyFile(const QString& path) {
    // O_EXCL: the check for an existing file and the creation are one step.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // errno is saved at once, because the QString calls that build the message could change it
        // before strerror reads it.
        const int error = errno;
        throw std::runtime_error((error == EEXIST
                                      ? QStringLiteral("文件已存在，不会覆盖：%1").arg(path)
                                      : QStringLiteral("无法创建文件 %1：%2")
                                            .arg(path, QString::fromLocal8Bit(std::strerror(error))))
                                     .toStdString());
    }
    ::close(fd);
}

void removeDatabaseFiles(const QString& path) {
    // The empty suffix removes the database file itself; a suffix file that does not exist is
    // skipped, since QFile::remove's result is not checked.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace core
