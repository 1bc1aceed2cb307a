#include "core/Settings.h"

#include "core/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

namespace core {

namespace {
QString& appDirOverride() {
    static QString dir;
    return dir;
}

// "Section/Name" as its two parts.
struct IniKey {
    QString section;
    QString name;
};
IniKey splitKey(const char* key) {
    const QString wanted = QString::fromLatin1(key);
    const int slash = wanted.indexOf(QLatin1Char('/'));
    return {wanted.left(slash), wanted.mid(slash + 1)};
}

// One line of kavelo.ini as both the reading and the writing of a value see it: blanks around
// it, a byte-order mark and comments (";" or "#") count for nothing.
struct IniLine {
    enum Kind { Nothing, Section, Entry } kind = Nothing;
    QString name; // the section's, or the entry's
    QString value;
};
IniLine readLine(const QString& raw) {
    QString line = raw.trimmed();
    if (line.startsWith(QChar(0xFEFF)))
        line = line.mid(1).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
        return {};
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
        return {IniLine::Section, line.mid(1, line.size() - 2).trimmed(), QString()};
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return {};
    return {IniLine::Entry, line.left(equals).trimmed(), line.mid(equals + 1).trimmed()};
}
} // namespace

QString Settings::appDir() {
    if (!appDirOverride().isEmpty())
        return appDirOverride();
    // Installed from the package, the executable's folder is not the user's to write.
    if (!installedFilesDir().isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QCoreApplication::applicationDirPath();
}

void Settings::overrideAppDir(const QString& dir) {
    appDirOverride() = dir;
}

QString Settings::iniPath() {
    return QDir(appDir()).filePath(QStringLiteral("kavelo.ini"));
}

QString Settings::databasePath() {
    return QDir(appDir()).filePath(QStringLiteral("database/Kvdata.db"));
}

QString Settings::value(const char* key, const QString& fallback) {
    // Read by hand, not with QSettings: QSettings turns "my,secret" into a list (and so into an
    // empty text) and unquotes and unescapes values, which would silently change a key. Here
    // a value is the raw text after "=", blanks around it removed; comment lines start with
    // ";" or "#".
    const IniKey wanted = splitKey(key);
    QFile file(iniPath());
    if (!file.open(QIODevice::ReadOnly))
        return fallback;
    QString current;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const IniLine line = readLine(raw);
        if (line.kind == IniLine::Section)
            current = line.name;
        else if (line.kind == IniLine::Entry && current.compare(wanted.section, Qt::CaseInsensitive) == 0 &&
                 line.name.compare(wanted.name, Qt::CaseInsensitive) == 0)
            return line.value;
    }
    return fallback;
}

QString Settings::databasePassword() {
    return value("Database/Password", QStringLiteral("QmzrTd"));
}

void Settings::setDatabasePassword(const QString& key) {
    setValue("Database/Password", key);
}

void Settings::setValue(const char* key, const QString& value) {
    const IniKey wanted = splitKey(key);
    QStringList lines;
    QString lineEnd = QStringLiteral("\n");
    if (QFile file(iniPath()); file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("无法读取设置文件 %1：%2").arg(iniPath(), file.errorString()).toStdString());
        const QString text = QString::fromUtf8(file.readAll());
        if (text.contains(QStringLiteral("\r\n")))
            lineEnd = QStringLiteral("\r\n");
        lines = text.split(lineEnd);
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
    }
    // The line that value() would read, replaced; else one added at the end of the section (or of
    // a new section).
    const QString written = wanted.name + QLatin1Char('=') + value;
    QString current;
    int sectionEnd = -1;
    bool replaced = false;
    for (int i = 0; i < lines.size() && !replaced; ++i) {
        const IniLine line = readLine(lines.at(i));
        if (line.kind == IniLine::Section) {
            current = line.name;
            if (sectionEnd < 0 && current.compare(wanted.section, Qt::CaseInsensitive) == 0)
                sectionEnd = i + 1; // an empty section: right under its head
        } else if (line.kind == IniLine::Entry && current.compare(wanted.section, Qt::CaseInsensitive) == 0) {
            sectionEnd = i + 1;
            if (line.name.compare(wanted.name, Qt::CaseInsensitive) == 0) {
                lines[i] = written;
                replaced = true;
            }
        }
    }
    if (!replaced) {
        if (sectionEnd < 0) {
            lines << QLatin1Char('[') + wanted.section + QLatin1Char(']');
            sectionEnd = int(lines.size());
        }
        lines.insert(sectionEnd, written);
    }
    QSaveFile file(iniPath());
    // The file holds secrets: owner-only from its first byte.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write((lines.join(lineEnd) + lineEnd).toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(
            QStringLiteral("无法写入设置文件 %1：%2").arg(iniPath(), file.errorString()).toStdString());
}

bool Settings::onServer() {
    return value("Database/Engine", QStringLiteral("sqlcipher"))
               .compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

ServerAddress Settings::serverAddress() {
    ServerAddress a;
    a.host = value("Database/Host", QString());
    a.port = value("Database/Port", QString());
    a.name = value("Database/Name", QStringLiteral("kavelo"));
    a.user = value("Database/User", QString());
    // No built-in default here: without one the client library looks in the password file.
    a.password = value("Database/Password", QString());
    a.sslMode = value("Database/SslMode", QString());
    a.schema = value("Database/Schema", QString());
    return a;
}

QString Settings::maintenanceAccessCode() {
    return value("Maintenance/AccessCode", QStringLiteral("20080808"));
}

QString Settings::receiptPrinter() {
    return value("Receipt/Printer", QString());
}

QString Settings::receiptPdfFolder() {
    return QDir(appDir()).absoluteFilePath(value("Receipt/PdfFolder", QStringLiteral("receipts")));
}

QString Settings::exportFolder() {
    return QDir(appDir()).absoluteFilePath(value("Export/Folder", QStringLiteral("exports")));
}

} // namespace core
