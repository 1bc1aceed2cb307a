#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace queries {

// A font as the workbook's cells take it.
struct SheetFont {
    QString name;     // empty: the workbook's default font
    double size = 11; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color; // invalid: automatic, which spreadsheet programs show in the window-text colour
};

// How a group of cells looks.
struct CellLook {
    SheetFont font;
    bool borders = false; // a thin continuous line on each of the four sides
    bool text = false;    // the text number format "@"
    bool centred = false;
    bool money = false; // the number format "0.00"
};

// An .xlsx workbook written row after row: each row goes to disk as the next one starts, so the
// memory it takes does not grow with the rows. Rows of a sheet must therefore be written in
// order. Row and column numbers here are 0-based.
class XlsxBook {
public:
    using Format = lxw_format*;

    explicit XlsxBook(const QString& path);
    ~XlsxBook(); // without close(): nothing is written
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    Format format(const CellLook& look);
    // A new sheet after the last one, printed on A4 in landscape; the cells written from now on go
    // there.
    void addSheet();
    // Keeps the sheet's first rows in view while the rest scrolls.
    void freezeRows(int rows);
    void setColumn(int column, double width, Format format);
    // A number as a number (a REAL as the decimal it holds, without binary noise), a text as a
    // text (never converted), nothing as an empty cell that still carries the format (its
    // borders).
    void write(int row, int column, const QVariant& value, Format format);
    void merge(int row, int firstColumn, int lastColumn, const QString& text, Format format);
    // Writes the file; false when it cannot be written.
    bool close();

private:
    void check(int error) const;

    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
};

} // namespace queries
