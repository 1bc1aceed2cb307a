/*
 * Prints receipts from HTML templates. Each ReceiptKind has a template file under Report/ in the
 * application folder, a built-in default in the resources, and a list of [name] fields with
 * samples for the designer. Printing reads the template, puts the header variable first, repeats
 * the marked table row once per line and replaces each [name] with its HTML-escaped value. The
 * result is laid out on a roll as wide as the template's paper marker and as long as its content.
 * Output goes to a printer, or to an owner-only PDF file when the setting is "pdf" or no printer
 * exists. A missing template is only reported; other failures throw std::runtime_error.
 */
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
    // Registers the resource file named kavelo. defaultTemplate calls this before every read of a
    // built-in template.
    Q_INIT_RESOURCE(kavelo);
}

namespace consumption {

namespace {

// Written in the template's head; QTextDocument ignores an unknown meta element.
const QRegularExpression& paperMarker() {
    // Built once on first use. It allows any whitespace between the attributes, either closing
    // form and one trailing newline, and captures the millimetre count as group 1.
    static const QRegularExpression re(
        QStringLiteral("<meta\\s+name=\"receipt-paper\"\\s+content=\"(\\d+)mm\"\\s*/?>\\n?"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

struct KindInfo {
    const char* file;
    const char* missing;
};

// Recharge breaks out of the switch to the final return and gets ChargeReport.rmf, as does any
// value not listed.
KindInfo info(ReceiptKind kind) {
    switch (kind) {
    case ReceiptKind::ByAmount:
        return {"DealReport1.rmf", "消费方式1打印模板文件<DealReport1.rmf>不存在，请联系软件作者！"};
    case ReceiptKind::Cart:
        return {"DealReport2.rmf", "消费方式2打印模板文件<DealReport2.rmf>不存在，请联系软件作者！"};
    case ReceiptKind::Uses:
        return {"DealReport3.rmf", "消费方式3打印模板文件<DealReport3.rmf>不存在，请联系软件作者！"};
    case ReceiptKind::Void:
        return {"VoidReport.rmf", "撤销记录打印模板文件<VoidReport.rmf>不存在，请联系软件作者！"};
    case ReceiptKind::Statement:
        return {"StatementReport.rmf", "会员对账单打印模板文件<StatementReport.rmf>不存在，请联系软件作者！"};
    case ReceiptKind::Shift:
        return {"ShiftReport.rmf", "交班结算打印模板文件<ShiftReport.rmf>不存在，请联系软件作者！"};
    case ReceiptKind::Recharge:
        break;
    }
    return {"ChargeReport.rmf", "充值记录打印模板文件<ChargeReport.rmf>不存在，请联系软件作者！"};
}

QString replaceWords(QString text, const QVector<QPair<QString, QString>>& values) {
    // Each [name] is replaced everywhere it occurs, in the order of the list. A [word] with no
    // matching pair stays as written. Brackets are not escaped, so a later pair also sees brackets
    // an earlier value brought in.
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
    // Reads the template from the resources and throws when the kind's file is not among them.
    initReceiptResources();
    QFile f(QStringLiteral(":/receipts/") + templateFileName(kind));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("receipt template missing from the resources");
    return QString::fromUtf8(f.readAll());
}

QVector<TemplateField> templateFields(ReceiptKind kind) {
    // Fields shared by several kinds are built once and placed per kind. The order of each list is
    // the order sampleVariables returns. Recharge, and any kind not listed, gets the last list.
    const TemplateField header{QStringLiteral("dw"), QStringLiteral("小票标头"),
                               QStringLiteral("好又多超市")};
    const TemplateField card{QStringLiteral("Kid"), QStringLiteral("会员卡号"), QStringLiteral("00012")};
    const TemplateField name{QStringLiteral("name"), QStringLiteral("会员姓名"), QStringLiteral("张三")};
    const TemplateField deducted{QStringLiteral("KidJe"), QStringLiteral("卡内扣款"), QStringLiteral("50")};
    const TemplateField left{QStringLiteral("Knye"), QStringLiteral("卡内余额"), QStringLiteral("150.5")};
    const TemplateField cash{QStringLiteral("ssxj"), QStringLiteral("现金"), QStringLiteral("40")};
    const TemplateField change{QStringLiteral("zl"), QStringLiteral("找零"), QStringLiteral("2")};
    const TemplateField points{QStringLiteral("jf"), QStringLiteral("本次积分"), QStringLiteral("8")};
    const TemplateField op{QStringLiteral("op"), QStringLiteral("操作员"), QStringLiteral("系统管理员")};
    const TemplateField date{QStringLiteral("date"), QStringLiteral("打印时间"),
                             QStringLiteral("2026-12-14 09:30:00")};
    const TemplateField memo{QStringLiteral("bz"), QStringLiteral("备注"), QStringLiteral("生日快乐")};
    switch (kind) {
    case ReceiptKind::ByAmount:
        return {header,
                card,
                deducted,
                left,
                name,
                {QStringLiteral("YsJe"), QStringLiteral("应收金额"), QStringLiteral("100")},
                {QStringLiteral("Ssje"), QStringLiteral("实收金额"), QStringLiteral("88")},
                {QStringLiteral("Yhje"), QStringLiteral("优惠金额"), QStringLiteral("12")},
                cash,
                change,
                points,
                op,
                date,
                memo};
    case ReceiptKind::Cart:
        return {header,
                {QStringLiteral("sl"), QStringLiteral("商品种数"), QStringLiteral("2")},
                card,
                deducted,
                left,
                name,
                {QStringLiteral("Ysje"), QStringLiteral("应收金额"), QStringLiteral("88.00")},
                cash,
                change,
                points,
                op,
                date,
                memo};
    case ReceiptKind::Uses:
        return {header,
                card,
                name,
                {QStringLiteral("Cs"), QStringLiteral("本次消费次数"), QStringLiteral("3")},
                {QStringLiteral("Sycs"), QStringLiteral("剩余次数"), QStringLiteral("7")},
                points,
                op,
                date,
                memo};
    case ReceiptKind::Void:
        return {header,
                {QStringLiteral("lx"), QStringLiteral("撤销的记录"), QStringLiteral("消费 手工结算")},
                {QStringLiteral("jyid"), QStringLiteral("交易编号"), QStringLiteral("2026121409300012345")},
                {QStringLiteral("yssj"), QStringLiteral("原记录时间"), QStringLiteral("2026-12-14 09:30:00")},
                card,
                name,
                {QStringLiteral("ye"), QStringLiteral("退回余额"), QStringLiteral("+50")},
                {QStringLiteral("cs"), QStringLiteral("退回次数"), QStringLiteral("+0")},
                {QStringLiteral("jf"), QStringLiteral("积分变动"), QStringLiteral("-8")},
                {QStringLiteral("xj"), QStringLiteral("退还现金"), QStringLiteral("40")},
                {QStringLiteral("yy"), QStringLiteral("撤销原因"), QStringLiteral("收银员输错金额")},
                op,
                date};
    case ReceiptKind::Statement:
        return {
            header,
            card,
            name,
            {QStringLiteral("fw"), QStringLiteral("日期范围"), QStringLiteral("2026-12-01 至 2026-12-14")},
            {QStringLiteral("qc"), QStringLiteral("期初结余"), QStringLiteral("余额 0.00，次数 0，积分 0")},
            {QStringLiteral("hj"), QStringLiteral("合计"),
             QStringLiteral("金额 200.00，余额变动 150.50，次数变动 7，积分变动 20")},
            {QStringLiteral("qm"), QStringLiteral("期末结余"),
             QStringLiteral("余额 150.50，次数 7，积分 20")},
            {QStringLiteral("hd"), QStringLiteral("核对"), QStringLiteral("与卡内一致")},
            op,
            date};
    case ReceiptKind::Shift:
        return {header,
                {QStringLiteral("op"), QStringLiteral("交班操作员"), QStringLiteral("收银员")},
                {QStringLiteral("ks"), QStringLiteral("开始时间"), QStringLiteral("2026-12-14 08:00:00")},
                {QStringLiteral("js"), QStringLiteral("结束时间"), QStringLiteral("2026-12-14 16:00:00")},
                {QStringLiteral("sg"), QStringLiteral("手工结算笔数"), QStringLiteral("12")},
                {QStringLiteral("sp"), QStringLiteral("商品结算笔数"), QStringLiteral("30")},
                {QStringLiteral("sc"), QStringLiteral("次数结算笔数"), QStringLiteral("5")},
                {QStringLiteral("xfje"), QStringLiteral("消费金额"), QStringLiteral("1880.50")},
                {QStringLiteral("kkje"), QStringLiteral("扣卡金额"), QStringLiteral("620.00")},
                {QStringLiteral("xjsr"), QStringLiteral("现金收入"), QStringLiteral("1260.50")},
                {QStringLiteral("kkcs"), QStringLiteral("扣除次数"), QStringLiteral("5")},
                {QStringLiteral("czbs"), QStringLiteral("充值笔数"), QStringLiteral("3")},
                {QStringLiteral("czxj"), QStringLiteral("充值现金"), QStringLiteral("500.00")},
                {QStringLiteral("tkbs"), QStringLiteral("退款笔数"), QStringLiteral("1")},
                {QStringLiteral("tkxj"), QStringLiteral("退款现金"), QStringLiteral("50.00")},
                {QStringLiteral("dhbs"), QStringLiteral("积分兑换笔数"), QStringLiteral("2")},
                {QStringLiteral("dhjf"), QStringLiteral("兑换积分"), QStringLiteral("300")},
                {QStringLiteral("dhje"), QStringLiteral("兑换金额"), QStringLiteral("3.00")},
                {QStringLiteral("cxbs"), QStringLiteral("撤销笔数"), QStringLiteral("1")},
                {QStringLiteral("thxj"), QStringLiteral("退还现金"), QStringLiteral("20.00")},
                {QStringLiteral("byj"), QStringLiteral("备用金"), QStringLiteral("200.00")},
                {QStringLiteral("yyxj"), QStringLiteral("应有现金"), QStringLiteral("1890.50")},
                {QStringLiteral("sdxj"), QStringLiteral("实点现金"), QStringLiteral("1888.00")},
                {QStringLiteral("ce"), QStringLiteral("差额"), QStringLiteral("-2.50")},
                {QStringLiteral("jsr"), QStringLiteral("结算人"), QStringLiteral("系统管理员")},
                date};
    case ReceiptKind::Recharge:
        break;
    }
    return {header,
            card,
            name,
            {QStringLiteral("je"), QStringLiteral("充值金额"), QStringLiteral("200")},
            {QStringLiteral("times"), QStringLiteral("增加次数"), QStringLiteral("10")},
            {QStringLiteral("Jf"), QStringLiteral("增加积分"), QStringLiteral("20")},
            op,
            date};
}

QVector<TemplateField> templateLineFields(ReceiptKind kind) {
    // Only Void, Statement and Cart have per-line fields. Every other kind gets none, so
    // sampleLines returns no lines for it.
    if (kind == ReceiptKind::Void) // the goods a voided cart sale gives back to stock
        return {{QStringLiteral("编码"), QStringLiteral("编码"), QStringLiteral("00001")},
                {QStringLiteral("名称"), QStringLiteral("名称"), QStringLiteral("可口可乐")},
                {QStringLiteral("数量"), QStringLiteral("数量"), QStringLiteral("2")},
                {QStringLiteral("金额"), QStringLiteral("金额"), QStringLiteral("6")}};
    if (kind == ReceiptKind::Statement) // one line per operation, with the figures after it
        return {{QStringLiteral("时间"), QStringLiteral("时间"), QStringLiteral("2026-12-14 09:30")},
                {QStringLiteral("类别"), QStringLiteral("类别"), QStringLiteral("充值")},
                {QStringLiteral("金额"), QStringLiteral("金额"), QStringLiteral("200")},
                {QStringLiteral("余额变动"), QStringLiteral("余额变动"), QStringLiteral("+200")},
                {QStringLiteral("余额"), QStringLiteral("余额"), QStringLiteral("200")},
                {QStringLiteral("次数"), QStringLiteral("次数"), QStringLiteral("10")},
                {QStringLiteral("积分"), QStringLiteral("积分"), QStringLiteral("20")}};
    if (kind != ReceiptKind::Cart)
        return {};
    // The cart's own column names, which are already the staff's words.
    return {{QStringLiteral("序号"), QStringLiteral("序号"), QStringLiteral("1")},
            {QStringLiteral("编码"), QStringLiteral("编码"), QStringLiteral("00001")},
            {QStringLiteral("名称"), QStringLiteral("名称"), QStringLiteral("可口可乐")},
            {QStringLiteral("单位"), QStringLiteral("单位"), QStringLiteral("瓶")},
            {QStringLiteral("分类名称"), QStringLiteral("分类名称"), QStringLiteral("饮料")},
            {QStringLiteral("售价"), QStringLiteral("售价"), QStringLiteral("3.5")},
            {QStringLiteral("最终价"), QStringLiteral("最终价"), QStringLiteral("3")},
            {QStringLiteral("数量"), QStringLiteral("数量"), QStringLiteral("2")},
            {QStringLiteral("金额"), QStringLiteral("金额"), QStringLiteral("6.00")}};
}

TemplateLinesCaption templateLinesCaption(ReceiptKind kind) {
    // Statement lines are operations; every other kind is captioned as goods. The %1 in the second
    // text is left for the caller to fill with an example.
    if (kind == ReceiptKind::Statement)
        return {QStringLiteral("交易明细（每笔操作一行）："),
                QStringLiteral("放在明细表格的一行里，每笔操作打印一行，例如：%1")};
    return {QStringLiteral("商品明细（每种商品一行）："),
            QStringLiteral("放在商品表格的一行里，每种商品打印一行，例如：%1")};
}

ReceiptVariables sampleVariables(ReceiptKind kind) {
    // Pairs each field's name with its sample, in templateFields order.
    ReceiptVariables values;
    for (const TemplateField& field : templateFields(kind))
        values.append({field.name, field.sample});
    return values;
}

QVector<ReceiptLine> sampleLines(ReceiptKind kind) {
    // The second line copies the first and then sets the cart keys. For Void and Statement this
    // also changes their 编码, 名称, 数量 or 金额, and adds cart keys such as 序号 that only matter if the
    // row names them.
    QVector<ReceiptLine> lines;
    const QVector<TemplateField> fields = templateLineFields(kind);
    if (fields.isEmpty())
        return lines;
    ReceiptLine first;
    for (const TemplateField& field : fields)
        first.insert(field.name, field.sample);
    ReceiptLine second = first;
    second.insert(QStringLiteral("序号"), QStringLiteral("2"));
    second.insert(QStringLiteral("编码"), QStringLiteral("00002"));
    second.insert(QStringLiteral("名称"), QStringLiteral("康师傅红烧牛肉面"));
    second.insert(QStringLiteral("单位"), QStringLiteral("桶"));
    second.insert(QStringLiteral("分类名称"), QStringLiteral("方便食品"));
    second.insert(QStringLiteral("售价"), QStringLiteral("4.5"));
    second.insert(QStringLiteral("最终价"), QStringLiteral("4.5"));
    second.insert(QStringLiteral("数量"), QStringLiteral("1"));
    second.insert(QStringLiteral("金额"), QStringLiteral("4.50"));
    return {first, second};
}

int templatePaperWidth(const QString& source) {
    // Only a marker naming exactly kWidePaperMm gives the wide paper. A missing marker or any
    // other number gives kNarrowPaperMm.
    const QRegularExpressionMatch m = paperMarker().match(source);
    return m.hasMatch() && m.captured(1).toInt() == kWidePaperMm ? kWidePaperMm : kNarrowPaperMm;
}

QString withPaperWidth(QString source, int paperMm) {
    // Every existing marker is removed first, so saving again never piles up markers. The narrow
    // width is the default and is written as no marker at all.
    source.remove(paperMarker());
    if (paperMm == kNarrowPaperMm)
        return source;
    const QString marker = QStringLiteral("<meta name=\"receipt-paper\" content=\"%1mm\">\n").arg(paperMm);
    // The marker goes just after the <head> tag and its newline, or at the very start when the
    // source has no head.
    static const QRegularExpression head(QStringLiteral("<head[^>]*>\\n?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(source);
    source.insert(m.hasMatch() ? m.capturedEnd(0) : 0, marker);
    return source;
}

QFont receiptFont() {
    // Also the layout's default font in outputReceipt, so text without its own font prints in it.
    return QFont(QStringLiteral("Noto Sans CJK SC"), 9);
}

QString fillTemplate(const QString& source, const ReceiptVariables& variables,
                     const QVector<ReceiptLine>& lines) {
    QString html = source;
    // The cart row first, so that a cart column named like a variable takes the line's value.
    static const QRegularExpression repeatRow(QStringLiteral("<tr\\s[^>]*data-repeat[^>]*>.*?</tr>"),
                                              QRegularExpression::DotMatchesEverythingOption |
                                                  QRegularExpression::CaseInsensitiveOption);
    // Only the first tr carrying data-repeat is expanded. With no lines it is replaced by nothing
    // and the row disappears. With no such row, the lines are ignored.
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
    // Runs over the whole text, including the expanded rows, so a [word] a line lacks is filled
    // from the variables if one matches.
    return replaceWords(html, variables);
}

ReceiptOutput outputReceipt(const QString& html, const QString& name, int paperMm) {
    const QString setting = core::Settings::receiptPrinter();
    // The setting "pdf" (any case), or no installed printers, sends the receipt to a file. An
    // empty setting with printers present leaves the printer at its default; any other setting
    // names the printer.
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
        // The name without a number is tried first, then -2, -3 and so on. For example, if
        // stem.pdf exists, stem-2.pdf is used. At 1000 the name is taken even if it exists.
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
    doc.setDefaultFont(receiptFont());
    // The printer is the paint device so the layout measures in its dots. The text width in
    // millimetres is therefore converted with its resolution.
    doc.documentLayout()->setPaintDevice(&printer);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    const qreal dotsPerMm = printer.resolution() / 25.4;
    // For example, were the resolution 600 dpi, a mm would be 23.62 dots, and an 80 mm roll with 4
    // mm margins would give 72 mm, about 1700.8 dots of text width.
    doc.setTextWidth((paperMm - 2 * kReceiptMarginMm) * dotsPerMm);
    // The laid-out height goes back to millimetres and both margins are added. The page is then
    // set to exactly that size, so the whole receipt fits on one page.
    const qreal heightMm = doc.size().height() / dotsPerMm + 2 * kReceiptMarginMm;
    printer.setPageSize(QPageSize(QSizeF(paperMm, heightMm), QPageSize::Millimeter, QStringLiteral("receipt"),
                                  QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(kReceiptMarginMm, kReceiptMarginMm, kReceiptMarginMm, kReceiptMarginMm),
                           QPageLayout::Millimeter);
    QPainter painter;
    // If printing cannot start, the PDF created beforehand is removed so no empty file stays
    // behind, and the error names either the file or the printer.
    if (!painter.begin(&printer)) {
        if (toPdf)
            QFile::remove(out.pdfPath);
        throw std::runtime_error(toPdf ? QStringLiteral("无法写入小票文件：%1").arg(out.pdfPath).toStdString()
                                       : std::string("无法连接打印机，小票没有打印。"));
    }
    doc.drawContents(&painter);
    painter.end();
    // printed is true only when the receipt went to a printer; pdfPath stays empty in that case.
    out.printed = !toPdf;
    return out;
}

void printReceipt(core::Database& db, ReceiptKind kind, const ReceiptVariables& variables,
                  const QVector<ReceiptLine>& lines) {
    QFile file(templatePath(kind));
    // A missing template shows a message and returns without throwing, so the caller's stored sale
    // stands. A template that exists but cannot be read does throw.
    if (!file.exists()) {
        // The sale or recharge is stored already; only its receipt is missing.
        ui::message(QStringLiteral("提示"), missingTemplateText(kind), ui::Icon::Error);
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取打印模板：%1").arg(file.fileName()).toStdString());
    // dw comes first, so the stored header fills [dw] before the caller's pairs are applied. A
    // caller pair with the same name then finds no [dw] left.
    ReceiptVariables all{{QStringLiteral("dw"), receiptHeader(db)}};
    all += variables;
    const QString source = QString::fromUtf8(file.readAll());
    // The paper width is read from the source before filling. The PDF is named after the template,
    // for example DealReport2 for a cart sale.
    const ReceiptOutput out =
        outputReceipt(fillTemplate(source, all, lines), QFileInfo(templateFileName(kind)).completeBaseName(),
                      templatePaperWidth(source));
    // A notice is shown only when the receipt was saved as a PDF instead of printed.
    if (!out.pdfPath.isEmpty())
        ui::repeatedNotice(QStringLiteral("receipt-pdf"),
                           QStringLiteral("没有使用打印机，小票已保存为PDF文件：\r\n") +
                               QDir::toNativeSeparators(out.pdfPath));
}

} // namespace consumption
