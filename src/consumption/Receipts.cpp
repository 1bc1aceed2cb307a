#include "consumption/Receipts.h"

#include "consumption/ReceiptStore.h"
#include "core/Clock.h"
#include "core/Files.h"
#include "core/Settings.h"
#include "ui/Messages.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <stdexcept>

// Resources of a static library must be registered by hand.
static void initReceiptResources() {
    Q_INIT_RESOURCE(kavelo);
}

namespace consumption {

namespace {

constexpr qreal kPaperMm = 58;
constexpr qreal kMarginMm = 2;

struct KindInfo {
    const char* file;
    const char* missing;
};

KindInfo info(ReceiptKind kind) {
    switch (kind) {
    case ReceiptKind::ByAmount:
        return {"DealReport1.rmf", "消费方式1打印模板文件<DealReport1.rmf>不存在，请联系软件作者！"};
    case ReceiptKind::Cart:
        return {"DealReport2.rmf", "消费方式2打印模板文件<DealReport2.rmf>不存在，请联系软件作者！"};
    case ReceiptKind::Uses:
        return {"DealReport3.rmf", "消费方式3打印模板文件<DealReport3.rmf>不存在，请联系软件作者！"};
    case ReceiptKind::Recharge:
        break;
    }
    return {"ChargeReport.rmf", "充值记录打印模板文件<ChargeReport.rmf>不存在，请联系软件作者！"};
}

QString replaceWords(QString text, const QVector<QPair<QString, QString>>& values) {
    for (const auto& [name, value] : values)
        text.replace(QLatin1Char('[') + name + QLatin1Char(']'), value.toHtmlEscaped());
    return text;
}

} // namespace

QString templateFileName(ReceiptKind kind) {
    return QString::fromUtf8(info(kind).file);
}

QString templatePath(ReceiptKind kind) {
    return QDir(core::Settings::appDir()).filePath(QStringLiteral("Report/") + templateFileName(kind));
}

QString missingTemplateText(ReceiptKind kind) {
    return QString::fromUtf8(info(kind).missing);
}

QString defaultTemplate(ReceiptKind kind) {
    initReceiptResources();
    QFile f(QStringLiteral(":/receipts/") + templateFileName(kind));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("receipt template missing from the resources");
    return QString::fromUtf8(f.readAll());
}

QString fillTemplate(const QString& source, const ReceiptVariables& variables,
                     const QVector<ReceiptLine>& lines) {
    QString html = source;
    // The cart row first, so that a cart column named like a variable takes the line's value.
    static const QRegularExpression repeatRow(QStringLiteral("<tr\\s[^>]*data-repeat[^>]*>.*?</tr>"),
                                              QRegularExpression::DotMatchesEverythingOption |
                                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch row = repeatRow.match(html);
    if (row.hasMatch()) {
        QString rows;
        for (const ReceiptLine& line : lines) {
            QVector<QPair<QString, QString>> values;
            for (auto it = line.cbegin(); it != line.cend(); ++it)
                values.append({it.key(), it.value()});
            rows += replaceWords(row.captured(0), values);
        }
        html.replace(row.capturedStart(0), row.capturedLength(0), rows);
    }
    return replaceWords(html, variables);
}

ReceiptOutput outputReceipt(const QString& html, const QString& name) {
    const QString setting = core::Settings::receiptPrinter();
    const bool toPdf = setting.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0 ||
                       QPrinterInfo::availablePrinterNames().isEmpty();
    QPrinter printer(QPrinter::HighResolution);
    ReceiptOutput out;
    if (toPdf) {
        const QString folder = core::Settings::receiptPdfFolder();
        if (!QDir().mkpath(folder))
            throw std::runtime_error(QStringLiteral("无法创建小票文件夹：%1").arg(folder).toStdString());
        // Made first, owner-only: a receipt names the member and the money. The printer writes
        // into it and keeps its permissions. Two receipts in one millisecond get a number.
        const QString stem = QDir(folder).filePath(
            name + QLatin1Char('-') + core::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
        for (int n = 1;; ++n) {
            out.pdfPath =
                n == 1 ? stem + QStringLiteral(".pdf") : QStringLiteral("%1-%2.pdf").arg(stem).arg(n);
            if (QFileInfo::exists(out.pdfPath) && n < 1000)
                continue;
            core::createOwnerOnlyFile(out.pdfPath);
            break;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.pdfPath);
    } else if (!setting.isEmpty()) {
        printer.setPrinterName(setting);
    }

    // Laid out at the paper's width first: a receipt roll is as long as its content.
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    doc.documentLayout()->setPaintDevice(&printer);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    const qreal dotsPerMm = printer.resolution() / 25.4;
    doc.setTextWidth((kPaperMm - 2 * kMarginMm) * dotsPerMm);
    const qreal heightMm = doc.size().height() / dotsPerMm + 2 * kMarginMm;
    printer.setPageSize(QPageSize(QSizeF(kPaperMm, heightMm), QPageSize::Millimeter,
                                  QStringLiteral("receipt"), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (toPdf)
            QFile::remove(out.pdfPath);
        throw std::runtime_error(toPdf ? QStringLiteral("无法写入小票文件：%1").arg(out.pdfPath).toStdString()
                                       : std::string("无法连接打印机，小票没有打印。"));
    }
    doc.drawContents(&painter);
    painter.end();
    out.printed = !toPdf;
    return out;
}

void printReceipt(core::Database& db, ReceiptKind kind, const ReceiptVariables& variables,
                  const QVector<ReceiptLine>& lines) {
    QFile file(templatePath(kind));
    if (!file.exists()) {
        // The sale or recharge is stored already; only its receipt is missing.
        ui::message(QStringLiteral("提示"), missingTemplateText(kind), ui::Icon::Error);
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取打印模板：%1").arg(file.fileName()).toStdString());
    ReceiptVariables all{{QStringLiteral("dw"), receiptHeader(db)}};
    all += variables;
    const QString html = fillTemplate(QString::fromUtf8(file.readAll()), all, lines);
    const ReceiptOutput out = outputReceipt(html, QFileInfo(templateFileName(kind)).completeBaseName());
    if (!out.pdfPath.isEmpty())
        ui::repeatedNotice(QStringLiteral("receipt-pdf"),
                           QStringLiteral("没有使用打印机，小票已保存为PDF文件：\r\n") +
                               QDir::toNativeSeparators(out.pdfPath));
}

} // namespace consumption
