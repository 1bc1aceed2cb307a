#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace core {

class Database;

// How the home page looks: the picture, the title over it and the title's font, as kept in the
// one row of Sys_Info.
struct HomeSettings {
    QString title;       // 用户名称
    QString picturePath; // PicPath
    bool showTitle = true;
    QString fontName;
    qlonglong fontColor = 0; // 0x00BBGGRR
    int fontSize = 0;        // points; 0 = keep the built-in size
    int fontStyle = 1;       // 1 regular, 2 italic, 3 bold, 4 bold italic
};

HomeSettings loadHomeSettings(Database& db);
// Throws DbError.
void saveHomePicture(Database& db, const QString& picturePath, bool showTitle);
void saveTitleFont(Database& db, const QFont& font, const QColor& color);

// The stored style code of a font; underline and strike-out have no code and are not kept.
int fontStyleCode(const QFont& font);
// The stored font over base: an empty face, a size of 0 or an unknown style code keep base's.
QFont storedFont(const HomeSettings& settings, QFont base);
QColor colorFromStored(qlonglong bgr);
qlonglong colorToStored(const QColor& color);

} // namespace core
