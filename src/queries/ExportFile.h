#pragma once

#include <QDateTime>
#include <QString>
#include <QTemporaryFile>

namespace queries {

// Where a list exported on a day is written: "<list>-yyyy-MM-dd.xlsx" in folder (the day's
// second export of a list takes "-2", see PendingFile::keep). A list without a name is called
// "导出"; characters a file name cannot hold become "_".
QString exportPath(const QString& folder, const QString& listName, const QDate& day);

// A workbook being written: a temporary file beside its target, which becomes the target only
// when complete, so that no half-written file ever carries the target's name. Removed unless
// kept.
class PendingFile {
public:
    explicit PendingFile(QString target);
    // Creates the folder and the temporary file; false when either cannot be made.
    bool create();
    QString path() const { return temp_.fileName(); }
    // Gives the file the target's name, or when a file has that name already, the first free
    // one of "<base>-2.xlsx", "<base>-3.xlsx", ...; returns that name, empty when it failed.
    // An existing file is never replaced.
    QString keep();

private:
    QString target_;
    QTemporaryFile temp_;
};

} // namespace queries
