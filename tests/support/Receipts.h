#pragma once

#include "consumption/Receipts.h"
#include "core/Settings.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace test {

// The delivered receipt templates in the test's application folder, and receipts written as PDF
// files (there is no printer here anyway).
inline void deliverReceipts(const Fixture& f) {
    QDir(f.appDir()).mkpath(QStringLiteral("Report"));
    for (core::ReceiptKind kind :
         {core::ReceiptKind::ByAmount, core::ReceiptKind::Cart, core::ReceiptKind::Uses,
          core::ReceiptKind::Recharge, core::ReceiptKind::Void, core::ReceiptKind::Statement,
          core::ReceiptKind::Shift}) {
        QFile file(consumption::templatePath(kind));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(consumption::defaultTemplate(kind).toUtf8());
    }
    QFile ini(core::Settings::iniPath());
    if (!ini.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(ini.fileName()));
    ini.write("[Receipt]\nPrinter=pdf\n");
}

// The receipts written as PDF files so far, by file name.
inline QStringList receiptPdfs() {
    return QDir(core::Settings::receiptPdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

// The text of a PDF as a reader extracts it, blanks removed (the layout spaces columns).
inline QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished();
    // Compatibility forms (a Kangxi radical for the ideograph it looks like) folded back.
    return QString::fromUtf8(p.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .remove(QRegularExpression(QStringLiteral("\\s")));
}

// The text of the one receipt written so far; empty (and a failed check) when there is not one.
inline QString onlyReceiptText() {
    const QStringList pdfs = receiptPdfs();
    if (pdfs.size() != 1) {
        qWarning("expected one receipt, found %lld", static_cast<long long>(pdfs.size()));
        return QString();
    }
    return pdfText(QDir(core::Settings::receiptPdfFolder()).filePath(pdfs.first()));
}

} // namespace test
