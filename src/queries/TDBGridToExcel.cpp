#include "queries/TDBGridToExcel.h"

#include "core/Clock.h"
#include "core/ListSource.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "queries/ExportFile.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <climits>

namespace queries {

namespace {

// Rows written between two passes of the window's pending events.
constexpr int kRowsPerEvents = 16;

void showFailure(const QString& text) {
    ui::message(QStringLiteral("错误"), text, ui::Icon::Error);
}

// The width a column gets without a usable width of its own: its title's, wide characters
// counting twice, with a little room, at least a short code's.
double titleWidth(const QString& title) {
    int width = 0;
    for (const QChar c : title)
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    return std::max(8, width + 2);
}

// A field is a text field when its first value that is not empty is a text; a column that is
// empty throughout is taken as text too (the numbers of the tables have defaults).
bool isTextField(const core::RecordSet& page, int column) {
    if (column < 0)
        return true;
    for (int r = 0; r < page.rowCount(); ++r) {
        const QVariant& v = page.row(r).at(column);
        if (!v.isNull())
            return v.typeId() == QMetaType::QString;
    }
    return true;
}

// The field's column in the rows: the last of that name, as the grid takes it (a computed
// column named like a stored one comes after "*"); -1 when absent.
int sourceColumn(const QStringList& names, const QString& field) {
    int found = -1;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(field, Qt::CaseInsensitive) == 0)
            found = i;
    return found;
}

// Raises the end of the work however the export ends.
class WorkEnd {
public:
    explicit WorkEnd(std::function<void()> end)
        : end_(std::move(end)) {}
    ~WorkEnd() { end_(); }
    WorkEnd(const WorkEnd&) = delete;
    WorkEnd& operator=(const WorkEnd&) = delete;

private:
    std::function<void()> end_;
};

} // namespace

struct TDBGridToExcel::Layout {
    QStringList titles;
    QVector<double> widths;
    QVector<int> source;       // each field's column in the rows, -1 when absent
    QVector<bool> text;        // each field's kind
    QVector<bool> money;       // amounts among the number fields
    QVector<core::Money> sums; // each money column's total so far
    QVector<bool> summable;    // false once a value of the column was no amount
    XlsxBook::Format title = nullptr;
    XlsxBook::Format head = nullptr;
    XlsxBook::Format textCell = nullptr;
    XlsxBook::Format numberCell = nullptr;
    XlsxBook::Format moneyCell = nullptr;
    XlsxBook::Format textColumn = nullptr;
    XlsxBook::Format totalLabel = nullptr;
    XlsxBook::Format totalMoney = nullptr;
    XlsxBook::Format totalBlank = nullptr;
};

TDBGridToExcel::TDBGridToExcel(QObject* parent)
    : QObject(parent) {}

void TDBGridToExcel::cancel() {
    if (running_)
        cancelRequested_ = true;
}

void TDBGridToExcel::setDataBeginCol(quint16 value) {
    dataBeginCol_ = value == 0 ? 1 : std::min<quint16>(value, kMaxColumns);
}

void TDBGridToExcel::setDataBeginRow(quint16 value) {
    if (titleRow_ != 0 && titleRow_ >= value)
        dataBeginRow_ = titleRow_ + 2;
    else
        dataBeginRow_ = value == 0 ? 1 : value;
}

void TDBGridToExcel::setMAX_VAR_ONCE(int value) {
    maxVarOnce_ = value < 100 || value > 5000 ? 1000 : value;
}

void TDBGridToExcel::setTitle(const QString& value) {
    title_ = value;
    if (title_.isEmpty()) {
        titleRow_ = 0;
        titleCol_ = 0;
        dataBeginRow_ = 1;
        return;
    }
    if (titleRow_ == 0)
        setTitleRow(1);
    if (titleCol_ == 0)
        setTitleCol(1);
}

void TDBGridToExcel::setTitleRow(quint16 value) {
    if (title_.isEmpty()) {
        titleRow_ = 0;
        if (dataBeginRow_ == 0)
            dataBeginRow_ = 1;
        return;
    }
    titleRow_ = std::clamp<quint16>(value, 1, kSheetRows - 3);
    if (titleRow_ >= dataBeginRow_)
        dataBeginRow_ = titleRow_ + 2;
}

void TDBGridToExcel::setTitleCol(quint16 value) {
    if (title_.isEmpty())
        titleCol_ = 0;
    else
        titleCol_ = value >= 1 && value <= kMaxColumns ? value : 1;
}

int TDBGridToExcel::ExportGrid(const ui::RecordModel& grid, std::unique_ptr<core::ListSource> rows) {
    QStringList fields;
    QStringList widths;
    QStringList titles;
    QStringList money;
    for (const ui::Column& c : grid.columnList()) {
        if (c.field.isEmpty())
            continue;
        fields << c.field;
        titles << c.title;
        if (c.format == ui::DisplayFormat::Money)
            money << c.field;
        // A width of 0 lets the grid fit the column to its title: no width to pass on.
        widths << (c.width > 0 ? QString::number(c.width / 7) : QString());
    }
    if (!grid.sortField().isEmpty())
        rows->sortBy(grid.sortField(), grid.sortDescending());
    return ExportDataSet(*rows, fields, widths, titles, grid.objectName(), money);
}

int TDBGridToExcel::ExportDataSet(core::ListSource& rows, const QStringList& fields,
                                  const QStringList& widths, const QStringList& titles,
                                  const QString& listName, const QStringList& moneyFields) {
    written_ = 0;
    writtenFile_.clear();
    cancelled_ = false;
    cancelRequested_ = false;
    const int block = maxVarOnce_;
    core::RecordSet page = rows.next(block);
    if (page.isEmpty() || fields.isEmpty())
        return 0;
    if (fields.size() + dataBeginCol_ - 1 > kMaxColumns) {
        showFailure(QStringLiteral("字段太多或者字段开始行太大"));
        return 0;
    }

    const qlonglong total = std::max<qlonglong>(rows.total(), page.rowCount());
    running_ = true;
    emit OnWorkBegin(static_cast<int>(std::min<qlonglong>(total, INT_MAX)));
    const WorkEnd end([this] {
        running_ = false;
        emit OnWorkEnd();
    });

    const QString target =
        fileName_.isEmpty() ? exportPath(core::Settings::exportFolder(), listName, core::Clock::now().date())
                            : fileName_;
    const QString cannotWrite =
        QStringLiteral("路径不存在或者文件不可写！\r\n") + QDir::toNativeSeparators(target);
    PendingFile file(target);
    if (!file.create()) {
        showFailure(cannotWrite);
        return 0;
    }

    XlsxBook book(file.path());
    Layout layout;
    layout.titles = titles;
    for (int p = 0; p < fields.size(); ++p) {
        bool number = false;
        const int width = widths.value(p).toInt(&number);
        layout.widths << (number ? std::min(width, kMaxColumns) : titleWidth(titles.value(p)));
        layout.source << sourceColumn(page.columns(), fields.at(p));
        layout.text << isTextField(page, layout.source.last());
        layout.money << (moneyFields.contains(fields.at(p), Qt::CaseInsensitive) && !layout.text.last());
    }
    layout.sums.fill(core::Money(), fields.size());
    layout.summable.fill(true, fields.size());
    // Each cell of the head and of the data carries all four borders: the lines of a bordered
    // range (its edges and the lines inside it) are exactly those.
    layout.title = book.format({titleFont_, false, false, true});
    layout.head = book.format({headFont_, grid_, false, false});
    layout.textCell = book.format({dataFont_, grid_, true, false});
    layout.numberCell = book.format({dataFont_, grid_, false, false});
    layout.moneyCell = book.format({dataFont_, grid_, false, false, true});
    layout.textColumn = book.format({SheetFont{}, false, true, false});
    SheetFont totalFont = dataFont_;
    totalFont.bold = true;
    layout.totalLabel = book.format({totalFont, grid_, false, false});
    layout.totalMoney = book.format({totalFont, grid_, false, false, true});
    layout.totalBlank = book.format({dataFont_, grid_, false, false});

    try {
        int sheetRow = 0; // 1-based row of the current sheet; 0: no sheet yet
        while (!page.isEmpty()) {
            for (int r = 0; r < page.rowCount(); ++r) {
                if (sheetRow == 0 || sheetRow > kSheetRows) {
                    writeHead(book, layout);
                    sheetRow = dataBeginRow_ + 1;
                }
                writeRow(book, layout, page, r, sheetRow);
                ++sheetRow;
                ++written_;
                emit OnWork(written_);
                // The window stays responsive (and its 取消 can be pressed); the first row lets the
                // progress window paint. Every row would cost a fifth of the export's time for no
                // visible difference.
                if (written_ % kRowsPerEvents == 1)
                    QCoreApplication::processEvents();
                if (cancelRequested_) {
                    // The unfinished workbook and its temporary file go with book and file.
                    written_ = 0;
                    cancelled_ = true;
                    return 0;
                }
            }
            if (page.rowCount() < block)
                break;
            page = rows.next(block);
        }
        if (layout.money.contains(true)) {
            if (sheetRow > kSheetRows)
                writeHead(book, layout);
            writeTotals(book, layout, sheetRow > kSheetRows ? dataBeginRow_ + 1 : sheetRow);
        }
    } catch (...) {
        written_ = 0; // nothing is left on disk
        throw;
    }

    if (!book.close()) {
        written_ = 0;
        showFailure(cannotWrite);
        return 0;
    }
    writtenFile_ = file.keep();
    if (writtenFile_.isEmpty()) {
        written_ = 0;
        showFailure(cannotWrite);
        return 0;
    }
    return written_;
}

void TDBGridToExcel::writeHead(XlsxBook& book, const Layout& layout) {
    book.addSheet();
    const int first = dataBeginCol_ - 1;
    const int count = layout.titles.size();
    if (!title_.isEmpty() && titleRow_ != 0 && titleCol_ != 0) {
        if (mergeTitle_ && count > 1)
            book.merge(titleRow_ - 1, first, first + count - 1, title_, layout.title);
        else
            book.write(titleRow_ - 1, titleCol_ - 1, title_, layout.title);
    }
    for (int p = 0; p < count; ++p) {
        book.setColumn(first + p, layout.widths.at(p), layout.text.at(p) ? layout.textColumn : nullptr);
        book.write(dataBeginRow_ - 1, first + p, layout.titles.at(p), layout.head);
    }
    // The title and the head stay in view.
    book.freezeRows(dataBeginRow_);
}

void TDBGridToExcel::writeRow(XlsxBook& book, Layout& layout, const core::RecordSet& page, int row,
                              int sheetRow) {
    const QVector<QVariant>& values = page.row(row);
    for (int p = 0; p < layout.source.size(); ++p) {
        const int src = layout.source.at(p);
        const QVariant& value = src < 0 ? QVariant() : values.at(src);
        book.write(sheetRow - 1, dataBeginCol_ - 1 + p, value,
                   layout.text.at(p)    ? layout.textCell
                   : layout.money.at(p) ? layout.moneyCell
                                        : layout.numberCell);
        if (layout.money.at(p) && layout.summable.at(p)) {
            try {
                layout.sums[p] += core::Money::fromStored(value);
            } catch (const std::exception&) {
                layout.summable[p] = false; // its total would be wrong: left empty
            }
        }
    }
}

void TDBGridToExcel::writeTotals(XlsxBook& book, const Layout& layout, int sheetRow) {
    for (int p = 0; p < layout.source.size(); ++p) {
        const int column = dataBeginCol_ - 1 + p;
        if (layout.money.at(p) && layout.summable.at(p))
            book.write(sheetRow - 1, column, QVariant::fromValue(layout.sums.at(p)), layout.totalMoney);
        else if (p == 0)
            book.write(sheetRow - 1, column, QStringLiteral("合计"), layout.totalLabel);
        else
            book.write(sheetRow - 1, column, QVariant(), layout.totalBlank);
    }
}

} // namespace queries
