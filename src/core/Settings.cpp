#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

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
    const QSettings ini(iniPath(), QSettings::IniFormat);
    return ini.value(QLatin1String(key), fallback).toString();
}

QString Settings::databasePassword() {
    return value("Database/Password", QStringLiteral("QmzrTd"));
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
