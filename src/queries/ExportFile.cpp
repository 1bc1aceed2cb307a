/*
 * Builds the dated workbook path for an exported list and manages the temporary file that becomes
 * that workbook. create() makes a hidden placeholder beside the target, the writer fills the file
 * at path(), and keep() renames it to the first free name.
 */
#include "queries/ExportFile.h"

#include <QDir>
#include <QFileInfo>

namespace queries {

QString exportPath(const QString& folder, const QString& listName, const QDate& day) {
    QString name = listName.trimmed().isEmpty() ? QStringLiteral("导出") : listName.trimmed();
    // Each character a file name cannot hold, and each control character below 0x20, becomes "_";
    // for example "A/B:C" becomes "A_B_C".
    for (QChar& c : name)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return QDir(folder).filePath(name + day.toString(QStringLiteral("-yyyy-MM-dd")) +
                                 QStringLiteral(".xlsx"));
}

PendingFile::PendingFile(QString target)
    : target_(std::move(target)) {}

bool PendingFile::create() {
    const QFileInfo target(target_);
    if (!QDir().mkpath(target.absolutePath()))
        return false;
    // Hidden and without the workbook's extension while it is incomplete.
    temp_.setFileTemplate(target.absoluteDir().filePath(QStringLiteral(".") + target.completeBaseName() +
                                                        QStringLiteral("-XXXXXX.part")));
    if (!temp_.open())
        return false;
    // The file is closed right after it is opened, so only its name stays reserved. The writer
    // reopens it by path(), and because auto-removal is still on, the file is deleted if keep() is
    // never reached.
    temp_.close();
    return true;
}

QString PendingFile::keep() {
    const QFileInfo target(target_);
    const QDir dir = target.absoluteDir();
    // Names are tried in order: "x.xlsx", "x-2.xlsx", "x-3.xlsx" and so on up to "x-999.xlsx".
    // After that the method gives up and returns an empty string.
    for (int n = 1; n < 1000; ++n) {
        const QString name =
            n == 1 ? target.fileName()
                   : QStringLiteral("%1-%2.%3").arg(target.completeBaseName()).arg(n).arg(target.suffix());
        const QString candidate = dir.filePath(name);
        if (QFileInfo::exists(candidate))
            continue;
        // The rename itself refuses an existing name, should one appear meanwhile.
        if (temp_.rename(candidate)) {
            temp_.setAutoRemove(false); // it is the workbook now
            return candidate;
        }
        // If the rename failed but the name is still free, the failure is not a clash, so trying
        // further names would not help.
        if (!QFileInfo::exists(candidate))
            return QString();
    }
    return QString();
}

} // namespace queries
