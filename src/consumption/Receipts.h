#pragma once

#include "core/Receipt.h"

#include <QFont>
#include <QString>

namespace consumption {

// The receipts and their templates (Report/<file> beside the executable). A template is a
// small HTML page for 58 mm paper (80 mm when it says so): a word in square brackets, [Kid], is replaced by
// the variable of that name, and the table row marked data-repeat is repeated once per cart line.
using core::ReceiptKind;
using core::ReceiptLine;
using core::ReceiptVariables;

QString templateFileName(ReceiptKind kind);
QString templatePath(ReceiptKind kind);
// What the operator is told when the template file is missing.
QString missingTemplateText(ReceiptKind kind);
// The template delivered with the program.
QString defaultTemplate(ReceiptKind kind);

// One item a template can show: the variable's name as the template writes it ([Kid]), its name
// for the shop's staff, and a value for the designer's preview.
struct TemplateField {
    QString name;
    QString title;
    QString sample;
};
// The variables each receipt is given (the receipt header dw included), in the receipt's order.
QVector<TemplateField> templateFields(ReceiptKind kind);
// The columns of the row that is repeated per line: a cart's goods, a voided cart's goods given
// back, a statement's operations; none for the other receipts.
QVector<TemplateField> templateLineFields(ReceiptKind kind);
// How the designer names those lines: a heading over their columns, and a hint in which %1 is
// a column's sample.
struct TemplateLinesCaption {
    QString heading;
    QString hint;
};
TemplateLinesCaption templateLinesCaption(ReceiptKind kind);
// The samples as a receipt's values: what the designer previews and prints as a specimen.
ReceiptVariables sampleVariables(ReceiptKind kind);
QVector<ReceiptLine> sampleLines(ReceiptKind kind);

// Receipt paper: the rolls a receipt printer takes, in millimetres.
constexpr int kNarrowPaperMm = 58;
constexpr int kWidePaperMm = 80;
// The paper a template is laid out for: written in the template by the designer; a template that
// does not say is for the narrow roll.
int templatePaperWidth(const QString& source);
// The template saying it is for the given paper (the narrow roll, the default, is not written).
QString withPaperWidth(QString source, int paperMm);
// The font a receipt is set in unless the template says otherwise.
QFont receiptFont();
// Margin of the receipt's paper on every side.
constexpr qreal kReceiptMarginMm = 2;

// The template with its variables and cart lines filled in, as HTML.
QString fillTemplate(const QString& source, const ReceiptVariables& variables,
                     const QVector<ReceiptLine>& lines = {});

// Where a receipt went: printed, or written to a PDF file (pdfPath).
struct ReceiptOutput {
    bool printed = false;
    QString pdfPath;
};

// Puts a filled receipt on paper of the given width, as long as its content, without a dialog: to the
// system's default printer, or to a PDF in Receipt/PdfFolder when Receipt/Printer is "pdf" or
// no printer is installed. Throws std::runtime_error when neither works.
ReceiptOutput outputReceipt(const QString& html, const QString& name, int paperMm = kNarrowPaperMm);

// The print step of a sale or recharge, after its rows are stored: tells the operator when the
// template is missing (and stops), fills the template with the receipt header (dw) and the
// variables, prints it on the paper the template is laid out for, and says where a PDF went.
void printReceipt(core::Database& db, ReceiptKind kind, const ReceiptVariables& variables,
                  const QVector<ReceiptLine>& lines = {});

} // namespace consumption
