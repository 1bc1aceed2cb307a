/*
 * Writes an .xlsx file through libxlsxwriter in its constant-memory mode. The constructor opens
 * the workbook, format builds cell formats from a CellLook, and addSheet starts the sheet that
 * later calls write into. close writes and releases the file, while the destructor frees a
 * workbook that was never closed without writing it. check turns any failed library call into a
 * std::runtime_error carrying the library's message.
 */
#include "queries/XlsxBook.h"

#include "core/Numbers.h"

#include <QFile>
#include <cmath>
#include <stdexcept>
#include <xlsxwriter.h>

namespace queries {

namespace {

// The longest text a cell holds.
constexpr int kMaxCellText = 32767;
// The paper size "A4" in the spreadsheet's numbering.
constexpr uint8_t kPaperA4 = 9;

} // namespace

XlsxBook::XlsxBook(const QString& path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // QFile::encodeName gives the path in the file system's encoding, as the C library expects.
    book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book_)
        throw std::runtime_error("无法建立表格文件");
}

XlsxBook::~XlsxBook() {
    if (book_)
        lxw_workbook_free(book_);
}

void XlsxBook::check(int error) const {
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string("写入表格时出错：") +
                                 lxw_strerror(static_cast<lxw_error>(error)));
}

// Each call adds a new format to the workbook, so a look used for many cells should be built once
// and its Format kept.
XlsxBook::Format XlsxBook::format(const CellLook& look) {
    lxw_format* f = workbook_add_format(book_);
    const SheetFont& font = look.font;
    if (!font.name.isEmpty())
        format_set_font_name(f, font.name.toUtf8().constData());
    format_set_font_size(f, font.size);
    if (font.bold)
        format_set_bold(f);
    if (font.italic)
        format_set_italic(f);
    if (font.underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (font.strikeOut)
        format_set_font_strikeout(f);
    if (font.color.isValid()) {
        // Zero means "no colour" to the writer; black has its own value.
        const lxw_color_t rgb = font.color.rgb() & 0xFFFFFF;
        format_set_font_color(f, rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb);
    }
    if (look.borders)
        format_set_border(f, LXW_BORDER_THIN);
    // text and money both set the number format; when both are set, money is applied later and
    // "0.00" wins.
    if (look.text)
        format_set_num_format(f, "@");
    if (look.centred)
        format_set_align(f, LXW_ALIGN_CENTER);
    if (look.money)
        format_set_num_format(f, "0.00");
    return f;
}

void XlsxBook::addSheet() {
    sheet_ = workbook_add_worksheet(book_, nullptr);
    if (!sheet_)
        throw std::runtime_error("无法添加工作表");
    // A list is wider than it is long per row: a portrait page would cut its columns.
    worksheet_set_landscape(sheet_);
    worksheet_set_paper(sheet_, kPaperA4);
}

void XlsxBook::freezeRows(int rows) {
    worksheet_freeze_panes(sheet_, rows, 0);
}

void XlsxBook::setColumn(int column, double width, Format format) {
    check(worksheet_set_column(sheet_, column, column, width, format));
}

void XlsxBook::write(int row, int column, const QVariant& value, Format format) {
    // A Money is checked before the switch, because its type id is none of the built-in number
    // types handled below.
    if (value.metaType() == QMetaType::fromType<core::Money>()) {
        check(worksheet_write_number(sheet_, row, column, value.value<core::Money>().toDouble(), format));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        try {
            // A sum read back carries binary noise (8661.799999999997): the cell gets the decimal.
            const double exact = core::Money::fromStored(value).toDouble();
            check(worksheet_write_number(sheet_, row, column, exact, format));
            return;
        } catch (const core::ConversionError&) {
            // Beyond an amount's range: written as it is, below.
        }
        // Reached only when the amount conversion throws; the value is then written as a plain
        // double if it is finite.
        [[fallthrough]];
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        // NaN and infinities fail this test and are written in the text branch below as their
        // string form.
        if (std::isfinite(value.toDouble())) {
            check(worksheet_write_number(sheet_, row, column, value.toDouble(), format));
            return;
        }
        break;
    default:
        break;
    }
    // A null value and an empty string both give a blank cell that keeps the format. Longer texts
    // are cut to kMaxCellText UTF-16 units.
    const QString text = value.isNull() ? QString() : value.toString();
    if (text.isEmpty())
        check(worksheet_write_blank(sheet_, row, column, format));
    else
        check(worksheet_write_string(sheet_, row, column, text.left(kMaxCellText).toUtf8().constData(),
                                     format));
}

void XlsxBook::merge(int row, int firstColumn, int lastColumn, const QString& text, Format format) {
    check(
        worksheet_merge_range(sheet_, row, firstColumn, row, lastColumn, text.toUtf8().constData(), format));
}

bool XlsxBook::close() {
    // book_ is cleared before closing, so the destructor does not free the workbook again;
    // libxlsxwriter's workbook_close both writes and frees it, whatever its result.
    lxw_workbook* book = std::exchange(book_, nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace queries
