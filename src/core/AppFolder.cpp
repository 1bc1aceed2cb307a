/*
 * Finds the shipped files of an installed program and seeds its data folder from them.
 * installedFilesDir treats the program as installed only when the executable's folder is named bin
 * and ../share/kavelo/receipts exists. prepareDataFolder uses that as its gate: it creates the
 * data subfolders, copies receipt templates and the calendar page that are missing, makes the
 * Report files owner-writable, and creates an encrypted database when no local one exists.
 */
#include "core/AppFolder.h"

#include "core/DatabaseSetup.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

QString installedFilesDir() {
    const QDir exe(QCoreApplication::applicationDirPath());
    if (exe.dirName() != QLatin1String("bin"))
        return QString();
    const QString share = QDir::cleanPath(exe.filePath(QStringLiteral("../share/kavelo")));
    return QFileInfo::exists(share + QStringLiteral("/receipts")) ? share : QString();
}

void prepareDataFolder() {
    const QString shipped = installedFilesDir();
    if (shipped.isEmpty())
        return;
    const QDir data(Settings::appDir());
    // mkpath also succeeds for folders that already exist, so repeated starts do no harm.
    for (const char* folder : {"database", "databack", "Report"})
        data.mkpath(QString::fromLatin1(folder));
    const QDir templates(QDir(shipped).filePath(QStringLiteral("receipts")));
    for (const QString& name : templates.entryList({QStringLiteral("*.rmf")}, QDir::Files)) {
        const QString target = data.filePath(QStringLiteral("Report/") + name);
        // An existing file is never overwritten, so templates the user edited survive a restart.
        if (!QFileInfo::exists(target))
            QFile::copy(templates.filePath(name), target);
    }
    const QString calendar = data.filePath(QStringLiteral("calendar.htm"));
    if (!QFileInfo::exists(calendar))
        QFile::copy(QDir(shipped).filePath(QStringLiteral("calendar.htm")), calendar);
    // The copies keep the package's read-only modes: the user edits templates in the designer.
    for (const QString& name : QDir(data.filePath(QStringLiteral("Report"))).entryList(QDir::Files))
        QFile(data.filePath(QStringLiteral("Report/") + name))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
    // A server setup or an existing file skips creation, and an empty password also leaves no
    // database, because createDatabase is called only with a key.
    if (Settings::onServer() || QFileInfo::exists(Settings::databasePath()))
        return;
    const QString key = Settings::databasePassword();
    if (!key.isEmpty())
        createDatabase(Settings::databasePath(), key);
}

} // namespace core
