/*
 * Reads and writes how the home page looks, kept in the Sys_Info table. loadHomeSettings takes the
 * first row the query returns. Both save functions go through saveLogged, which reads the fields'
 * current values, runs the update and writes an audit row, all in one transaction. fontStyleCode
 * and storedFont convert between a QFont and the stored style code, and colorToStored and
 * colorFromStored convert between a QColor and the stored 0x00BBGGRR number.
 */
#include "core/HomeSettings.h"

#include "core/AuditLog.h"
#include "core/Database.h"

namespace core {

HomeSettings loadHomeSettings(Database& db) {
    const RecordSet rs =
        Query(db, QStringLiteral("select 用户名称, PicPath, Show_Flag, Font_Name, Font_Color, Font_Size, "
                                 "Font_Style from Sys_Info"))
            .open();
    HomeSettings s;
    // With no settings row the defaults stand: title shown, style 1 and size 0, so storedFont
    // keeps the base font's size.
    if (rs.isEmpty())
        return s;
    s.title = rs.text(0, QStringLiteral("用户名称"));
    s.picturePath = rs.text(0, QStringLiteral("PicPath"));
    s.showTitle = rs.value(0, QStringLiteral("Show_Flag")).toInt() != 0;
    s.fontName = rs.text(0, QStringLiteral("Font_Name"));
    s.fontColor = rs.value(0, QStringLiteral("Font_Color")).toLongLong();
    s.fontSize = rs.value(0, QStringLiteral("Font_Size")).toInt();
    s.fontStyle = rs.value(0, QStringLiteral("Font_Style")).toInt();
    return s;
}

namespace {
// The settings row's fields as they are, the statement that changes them, and its log row: in one
// transaction.
void saveLogged(Database& db, const ColumnValues& fields, const QString& description, Query&& change) {
    // The before-read selects exactly the columns being saved, quoted, so setAuditChanges can
    // compare them one for one with fields.
    QStringList columns;
    for (const ColumnValue& f : fields)
        columns << quoteIdentifier(f.column);
    // The snapshot, the update and the log row share this transaction; if any step throws, commit
    // is never reached.
    Transaction t(db);
    const RecordSet before =
        Query(db, QStringLiteral("select %1 from Sys_Info order by ID").arg(columns.join(QLatin1Char(','))))
            .open();
    // The update runs only after the snapshot, so before still holds the old values.
    change.exec();
    AuditEntry entry{audit::kSettings, description, QStringLiteral("Sys_Info")};
    setAuditChanges(entry, before, fields);
    // The audit row is written only when setAuditChanges put something into before or after.
    if (!entry.after.isEmpty() || !entry.before.isEmpty())
        writeAudit(db, entry);
    t.commit();
}
} // namespace

void saveHomePicture(Database& db, const QString& picturePath, bool showTitle) {
    saveLogged(db,
               {{QStringLiteral("PicPath"), picturePath}, {QStringLiteral("Show_Flag"), showTitle ? 1 : 0}},
               QStringLiteral("修改首页图片"),
               std::move(Query(db, QStringLiteral("update Sys_Info set PicPath=:path, Show_Flag=:show"))
                             .bind(QStringLiteral(":path"), picturePath)
                             .bind(QStringLiteral(":show"), showTitle ? 1 : 0)));
}

void saveTitleFont(Database& db, const QFont& font, const QColor& color) {
    // When pointSize gives no positive size, the rounded pointSizeF is stored instead.
    const int size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    // No condition: the settings table has one row.
    saveLogged(db,
               {{QStringLiteral("Font_Name"), font.family()},
                {QStringLiteral("Font_Color"), colorToStored(color)},
                {QStringLiteral("Font_Size"), size},
                {QStringLiteral("Font_Style"), fontStyleCode(font)}},
               QStringLiteral("修改首页标题字体"),
               std::move(Query(db, QStringLiteral("Update Sys_Info Set Font_Name=:Font1,Font_Color=:Color1,"
                                                  "Font_Size=:Size1,Font_Style=:Style1 "))
                             .bind(QStringLiteral(":Font1"), font.family())
                             .bind(QStringLiteral(":Color1"), colorToStored(color))
                             .bind(QStringLiteral(":Size1"), size)
                             .bind(QStringLiteral(":Style1"), fontStyleCode(font))));
}

int fontStyleCode(const QFont& font) {
    // Regular gives 1, italic 2, bold 3 and bold italic 1+1+2 = 4, the codes storedFont reads
    // back.
    return 1 + (font.italic() ? 1 : 0) + (font.bold() ? 2 : 0);
}

QFont storedFont(const HomeSettings& settings, QFont base) {
    if (!settings.fontName.isEmpty())
        base.setFamily(settings.fontName);
    if (settings.fontSize > 0)
        base.setPointSize(settings.fontSize);
    // A code outside 1..4 leaves base's italic and bold as they were.
    if (settings.fontStyle >= 1 && settings.fontStyle <= 4) {
        base.setItalic(settings.fontStyle == 2 || settings.fontStyle == 4);
        // Codes 3 and 4 are bold, and 2 and 4 are italic, so code 3 gives bold without italic.
        base.setBold(settings.fontStyle >= 3);
    }
    return base;
}

QColor colorFromStored(qlonglong bgr) {
    // The low byte is red: a stored 0x0000FF gives QColor(255, 0, 0), and 0xFF0000 gives pure
    // blue.
    return QColor(static_cast<int>(bgr & 0xff), static_cast<int>((bgr >> 8) & 0xff),
                  static_cast<int>((bgr >> 16) & 0xff));
}

qlonglong colorToStored(const QColor& color) {
    // This is the inverse of colorFromStored; alpha is dropped. QColor(255, 128, 0) stores as
    // 0x0080FF.
    return (static_cast<qlonglong>(color.blue()) << 16) | (color.green() << 8) | color.red();
}

} // namespace core
