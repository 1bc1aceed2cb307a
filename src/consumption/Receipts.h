#pragma once

#include "core/Receipt.h"

#include <QString>

namespace consumption {

// The four receipts and their templates (Report/<file> beside the executable). A template is a
// small HTML page for 58 mm paper: a word in square brackets, [Kid], is replaced by the variable
// of that name, and the table row marked data-repeat is repeated once per cart line.
using core::ReceiptKind;
using core::ReceiptLine;
using core::ReceiptVariables;

QString templateFileName(ReceiptKind kind);
QString templatePath(ReceiptKind kind);
// What the operator is told when the template file is missing.
QString missingTemplateText(ReceiptKind kind);
// The template delivered with the program.
QString defaultTemplate(ReceiptKind kind);

// The template with its variables and cart lines filled in, as HTML.
QString fillTemplate(const QString& source, const ReceiptVariables& variables,
                     const QVector<ReceiptLine>& lines = {});

// Where a receipt went: printed, or written to a PDF file (pdfPath).
struct ReceiptOutput {
    bool printed = false;
    QString pdfPath;
};

// Puts a filled receipt on 58 mm paper, as long as its content, without a dialog: to the
// system's default printer, or to a PDF in Receipt/PdfFolder when Receipt/Printer is "pdf" or
// no printer is installed. Throws std::runtime_error when neither works.
ReceiptOutput outputReceipt(const QString& html, const QString& name);

// The print step of a sale or recharge, after its rows are stored: tells the operator when the
// template is missing (and stops), fills the template with the receipt header (dw) and the
// variables, prints it, and says where a PDF went.
void printReceipt(core::Database& db, ReceiptKind kind, const ReceiptVariables& variables,
                  const QVector<ReceiptLine>& lines = {});

} // namespace consumption
