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
    const QString wanted = QString::fromLatin1(key);
    const int slash = wanted.indexOf(QLatin1Char('/'));
    const QString section = wanted.left(slash);
    const QString name = wanted.mid(slash + 1);
    QFile file(iniPath());
    if (!file.open(QIODevice::ReadOnly))
        return fallback;
    QString current;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && current.compare(section, Qt::CaseInsensitive) == 0 &&
            line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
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
    const QString wanted = QString::fromLatin1(key);
    const int slash = wanted.indexOf(QLatin1Char('/'));
    const QString section = wanted.left(slash);
    const QString name = wanted.mid(slash + 1);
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
    QString current;
    int sectionEnd = -1;
    bool written = false;
    for (int i = 0; i < lines.size() && !written; ++i) {
        QString line = lines.at(i).trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed();
            if (sectionEnd < 0 && current.compare(section, Qt::CaseInsensitive) == 0)
                sectionEnd = i + 1; // an empty section: right under its head
            continue;
        }
        if (current.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        if (!line.isEmpty() && !line.startsWith(QLatin1Char(';')) && !line.startsWith(QLatin1Char('#')))
            sectionEnd = i + 1;
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            lines[i] = name + QLatin1Char('=') + value;
            written = true;
        }
    }
    if (!written) {
        if (sectionEnd < 0) {
            lines << QLatin1Char('[') + section + QLatin1Char(']');
            sectionEnd = int(lines.size());
        }
        lines.insert(sectionEnd, name + QLatin1Char('=') + value);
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
