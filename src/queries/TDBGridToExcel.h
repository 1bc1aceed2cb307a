#pragma once

#include "queries/XlsxBook.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace core {
class ListSource;
class RecordSet;
} // namespace core
namespace ui {
class RecordModel;
}

namespace queries {

// Writes a list to a spreadsheet workbook (.xlsx) in the export folder: an optional title, a
// header row of the column titles, then the data rows, on sheets of at most 65536 rows that each
// start with their own head; fonts, thin borders, column widths, and text columns formatted as
// text so that codes such as "0012" keep their zeros. The rows are read from a list a block at a
// time and written as they come, so neither the list nor the workbook is ever held whole. Under
// the rows, a totals row holds the exact sum of each money column. Each sheet keeps its head in
// view while scrolling and prints on A4 in landscape.
//
// The settings follow the rules of their setters (see each); the three signals report progress.
class TDBGridToExcel : public QObject {
    Q_OBJECT
public:
    static constexpr int kSheetRows = 65536;
    static constexpr int kMaxColumns = 255;

    explicit TDBGridToExcel(QObject* parent = nullptr);

    // First column of the head and the data: 0 becomes 1, 256 and above become 255.
    quint16 DataBeginCol() const { return dataBeginCol_; }
    void setDataBeginCol(quint16 value);
    // Row of the header; the data follow. With a title row at or below it, the title row + 2;
    // else the value, 0 becoming 1.
    quint16 DataBeginRow() const { return dataBeginRow_; }
    void setDataBeginRow(quint16 value);
    bool MergeTitle() const { return mergeTitle_; }
    void setMergeTitle(bool value) { mergeTitle_ = value; }
    // Rows read and written per block: outside 100..5000 it becomes 1000.
    int MAX_VAR_ONCE() const { return maxVarOnce_; }
    void setMAX_VAR_ONCE(int value);
    // The workbook's name; empty: "<list>-yyyy-MM-dd.xlsx" in the export folder, dated by the
    // program's clock. An existing file is never replaced (a "-2", "-3", ... name is taken instead).
    QString FileName() const { return fileName_; }
    void setFileName(const QString& value) { fileName_ = value; }
    // Cell borders.
    bool Grid() const { return grid_; }
    void setGrid(bool value) { grid_ = value; }
    // A non-empty title puts the title row and column at 1 where they are 0 (through their rules);
    // an empty one clears both and puts the data back at row 1.
    QString Title() const { return title_; }
    void setTitle(const QString& value);
    // With a title: at most 65533, 0 becoming 1, and the data moved below it when they are not;
    // without a title: 0.
    quint16 TitleRow() const { return titleRow_; }
    void setTitleRow(quint16 value);
    // With a title: 1..255, else 1; without a title: 0.
    quint16 TitleCol() const { return titleCol_; }
    void setTitleCol(quint16 value);
    const SheetFont& TitleFont() const { return titleFont_; }
    void setTitleFont(const SheetFont& font) { titleFont_ = font; }
    const SheetFont& DataFont() const { return dataFont_; }
    void setDataFont(const SheetFont& font) { dataFont_ = font; }
    const SheetFont& HeadFont() const { return headFont_; }
    void setHeadFont(const SheetFont& font) { headFont_ = font; }

    // Exports the grid's columns that have a field (title, and width in pixels / 7 as the
    // spreadsheet width), reading rows, ordered as the grid is, afresh. The workbook is named
    // after the grid's object name. Returns the number of rows written (0: nothing written).
    int ExportGrid(const ui::RecordModel& grid, std::unique_ptr<core::ListSource> rows);
    // Exports the fields of rows under titles, with widths as texts (not a number: the width of
    // the title). The fields named in moneyFields are amounts: numbers shown "0.00". Returns the number of
    // rows written; 0 when the list is empty, the columns do not fit ("字段太多或者字段开始行太大") or the
    // file cannot be written ("路径不存在或者文件不可 写！"), each of the last two after its message. Errors
    // of the list are thrown, after OnWorkEnd, with nothing left on disk. A cancelled export returns
    // 0 and leaves nothing on disk either.
    int ExportDataSet(core::ListSource& rows, const QStringList& fields, const QStringList& widths,
                      const QStringList& titles, const QString& listName = QString(),
                      const QStringList& moneyFields = QStringList());

    // The rows written by the last export, and its workbook (empty when nothing was written).
    int written() const { return written_; }
    QString writtenFile() const { return writtenFile_; }
    // Whether the last export ended by cancel().
    bool cancelled() const { return cancelled_; }

public slots:
    // Stops the export under way at its next row; nothing of it is kept. Outside an export it does
    // nothing.
    void cancel();

signals:
    void OnWorkBegin(int AWorkCountMax);
    void OnWork(int AWorkCount);
    void OnWorkEnd();

private:
    struct Layout;
    void writeHead(XlsxBook& book, const Layout& layout);
    void writeRow(XlsxBook& book, Layout& layout, const core::RecordSet& page, int row, int sheetRow);
    void writeTotals(XlsxBook& book, const Layout& layout, int sheetRow);

    quint16 dataBeginCol_ = 1;
    quint16 dataBeginRow_ = 1;
    bool mergeTitle_ = false;
    int maxVarOnce_ = 1000;
    QString fileName_;
    bool grid_ = false;
    QString title_;
    quint16 titleRow_ = 0;
    quint16 titleCol_ = 0;
    SheetFont titleFont_;
    SheetFont dataFont_;
    SheetFont headFont_;
    int written_ = 0;
    QString writtenFile_;
    bool running_ = false;
    bool cancelRequested_ = false;
    bool cancelled_ = false;
};

} // namespace queries
