/*
 * Edits a receipt template in two views kept in step: a rich-text design view that shows each
 * variable by its Chinese title, and the raw HTML on a second tab. Three flags decide which view
 * holds the template: `sourceCurrent_`, `designStale_` and `filling_`, which marks the program's
 * own fills so they are not taken as edits. `load()` must run after construction; it goes through
 * `setSource`, which fills the paper box, the source, the design and the preview in that order.
 * Every edit refreshes the preview from `templateSource()` with sample data. `save()` writes that
 * same text whole and logs the old and new file to the audit log.
 */
#include "consumption/TFrm_ReportDesigner.h"

#include "consumption/Receipts.h"
#include "core/AuditLog.h"
#include "core/Settings.h"
#include "ui/ErrorBox.h"
#include "ui/FileDialog.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtMath>
#include <memory>
#include <stdexcept>

namespace consumption {

namespace {

// Item data holding the text inserted into the design view: the Chinese title for receipt fields,
// but the file name itself for cart-line fields.
constexpr int kTitleRole = Qt::UserRole + 1;
// A logo is kept at most this many dots wide: a receipt printer prints 8 dots a millimetre.
constexpr int kLogoMaxDots = 400;
// Point sizes offered; each is stored as item data, so showCursorFormat can find the rounded size
// at the cursor with findData.
const int kFontSizes[] = {7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24};

// For example "Kid" gives "[Kid]"; the brackets keep a name from matching inside a longer word.
QString bracketed(const QString& word) {
    return QLatin1Char('[') + word + QLatin1Char(']');
}

// The design view shows each variable by its Chinese name, [会员卡号]; the file keeps the name
// the receipt code fills in, [Kid].
QString shownWithTitles(QString html, ReceiptKind kind) {
    // Only the receipt fields are swapped; cart-line fields keep their file names in both views.
    for (const TemplateField& field : templateFields(kind))
        html.replace(bracketed(field.name), bracketed(field.title));
    return html;
}

// Any bracketed title becomes its name, so a title typed by hand as [会员卡号] is saved the same as
// one picked from the list.
QString writtenWithNames(QString html, ReceiptKind kind) {
    for (const TemplateField& field : templateFields(kind))
        html.replace(bracketed(field.title), bracketed(field.name));
    return html;
}

// A word in brackets formatted in two ways (half of it made bold) would be written as two
// pieces of HTML and never filled in: each one takes the format of the first letter of its name.
void keepPlaceholdersWhole(QTextDocument& doc) {
    // A bracket pair around one or more characters that are not brackets, such as "[会员卡号]".
    static const QRegularExpression placeholder(QStringLiteral("\\[[^\\[\\]]+\\]"));
    QTextCursor found(&doc);
    // Each search starts from the previous match; the loop ends when find returns a null cursor.
    // Setting a format leaves the text length alone, so later positions stay valid.
    while (!(found = doc.find(placeholder, found)).isNull()) {
        QTextCursor first(&doc);
        // charFormat gives the format of the character before the position. Start + 2 therefore
        // reads the first letter after "[": for "[Kid]" at 10 it reads the 'K' at 11.
        first.setPosition(found.selectionStart() + 2);
        found.setCharFormat(first.charFormat());
    }
}

// The rich-text editor keeps no attribute of its own on a table row, so the cart line's row is
// marked again: the first row that shows a column of the cart line is the one printed per line.
QString markLineRow(QString html, const QVector<TemplateField>& lineFields) {
    // With no cart-line fields there is no row to repeat.
    if (lineFields.isEmpty())
        return html;
    // The match is non-greedy, so each match stops at its own </tr>; it spans line breaks and also
    // matches <TR>.
    static const QRegularExpression row(QStringLiteral("<tr\\b[^>]*>.*?</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption |
                                            QRegularExpression::CaseInsensitiveOption);
    for (auto it = row.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString text = m.captured(0);
        for (const TemplateField& field : lineFields)
            if (text.contains(bracketed(field.name))) {
                // Only the opening tag, up to its first '>', is checked, so a row already marked
                // is not marked twice; the insert lands after "<tr", turning "<tr>" into "<tr
                // data-repeat>".
                if (!text.left(text.indexOf(QLatin1Char('>'))).contains(QLatin1String("data-repeat")))
                    html.insert(m.capturedStart(0) + 3, QStringLiteral(" data-repeat"));
                // Returns at once: the insert shifts the text, so the offsets of later matches
                // would no longer be right, and only one row is marked.
                return html;
            }
    }
    return html;
}

// The variables stand out in the design view (a look of the view only: nothing of it is saved).
class FieldHighlighter : public QSyntaxHighlighter {
public:
    // Each word is bracketed and escaped so it matches literally; the words are joined with '|'
    // into one alternation.
    FieldHighlighter(QTextDocument* doc, const QStringList& words)
        : QSyntaxHighlighter(doc) {
        QStringList escaped;
        for (const QString& word : words)
            escaped << QRegularExpression::escape(bracketed(word));
        pattern_.setPattern(escaped.join(QLatin1Char('|')));
        format_.setForeground(QColor(0x1a, 0x4f, 0xa0));
        format_.setBackground(QColor(0xe4, 0xee, 0xfb));
    }

protected:
    // Qt calls this for each text block as it changes; only the matched spans are recoloured.
    void highlightBlock(const QString& text) override {
        for (auto it = pattern_.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), format_);
        }
    }

private:
    QRegularExpression pattern_;
    QTextCharFormat format_;
};

// Text-only tool button; the '&' in its text gives the Alt shortcut.
QToolButton* toolButton(QWidget* parent, const QString& text, const char* name, const QString& tip,
                        bool checkable = false) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setCheckable(checkable);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// Builds all widgets; the template itself arrives only through load().
TFrm_ReportDesigner::TFrm_ReportDesigner(core::Database& db, core::ReceiptKind kind, QWidget* parent)
    : QDialog(parent)
    , db_(db)
    , kind_(kind)
    , tabs_(new QTabWidget(this))
    , design_(new QTextEdit(this))
    , source_(new QPlainTextEdit(this))
    , preview_(new QTextBrowser(this))
    , fields_(new QListWidget(this))
    , paper_(new QComboBox(this))
    , fontSize_(new QComboBox(this))
    , bold_(toolButton(this, QStringLiteral("加粗(&B)"), "BtnBold",
                       QStringLiteral("选中的文字加粗或取消加粗"), true))
    , left_(toolButton(this, QStringLiteral("左对齐(&L)"), "BtnAlignLeft", QStringLiteral("本段靠左"), true))
    , centre_(
          toolButton(this, QStringLiteral("居中(&E)"), "BtnAlignCenter", QStringLiteral("本段居中"), true))
    , right_(
          toolButton(this, QStringLiteral("右对齐(&R)"), "BtnAlignRight", QStringLiteral("本段靠右"), true)) {
    setObjectName(QStringLiteral("TFrm_ReportDesigner"));
    setWindowTitle(QStringLiteral("打印报表设计 - ") + templateFileName(kind));

    // The tool row: formats of the design view, then the paper.
    fontSize_->setObjectName(QStringLiteral("CbFontSize"));
    for (int size : kFontSizes)
        fontSize_->addItem(QString::number(size), size);
    fontSize_->setToolTip(QStringLiteral("选中文字的字号（磅）"));
    auto* sizeLabel = new QLabel(QStringLiteral("字号(&Z)："), this);
    sizeLabel->setBuddy(fontSize_);
    auto* alignments = new QButtonGroup(this);
    // The group is exclusive, so checking one alignment button unchecks the others.
    for (QToolButton* b : {left_, centre_, right_})
        alignments->addButton(b);
    QToolButton* line =
        toolButton(this, QStringLiteral("分隔线(&H)"), "BtnLine", QStringLiteral("在本段后加一条横线"));
    QToolButton* logo = toolButton(this, QStringLiteral("插入图片(&G)…"), "BtnLogo",
                                   QStringLiteral("把店铺标志等图片放在本段前（图片存入模板）"));
    paper_->setObjectName(QStringLiteral("CbPaper"));
    paper_->addItem(QStringLiteral("58毫米"), kNarrowPaperMm);
    paper_->addItem(QStringLiteral("80毫米"), kWidePaperMm);
    paper_->setToolTip(QStringLiteral("小票打印机纸卷的宽度，打印时按此宽度排版"));
    auto* paperLabel = new QLabel(QStringLiteral("纸张宽度(&W)："), this);
    paperLabel->setBuddy(paper_);
    QToolButton* restore = toolButton(this, QStringLiteral("恢复默认(&D)"), "BtnDefault",
                                      QStringLiteral("换回软件自带的模板（保存后生效）"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(bold_);
    tools->addWidget(sizeLabel);
    tools->addWidget(fontSize_);
    tools->addSpacing(8);
    tools->addWidget(left_);
    tools->addWidget(centre_);
    tools->addWidget(right_);
    tools->addSpacing(8);
    tools->addWidget(line);
    tools->addWidget(logo);
    tools->addStretch(1);
    tools->addWidget(paperLabel);
    tools->addWidget(paper_);
    tools->addSpacing(8);
    tools->addWidget(restore);

    // The items of this receipt, by the names the staff use.
    fields_->setObjectName(QStringLiteral("LstFields"));
    fields_->setFixedWidth(170);
    // UserRole holds the name written to the file; kTitleRole holds the title shown in the design
    // view.
    for (const TemplateField& field : templateFields(kind)) {
        auto* item = new QListWidgetItem(field.title, fields_);
        item->setData(Qt::UserRole, field.name);
        item->setData(kTitleRole, field.title);
        item->setToolTip(QStringLiteral("打印时换成%1，例如：%2").arg(field.title, field.sample));
    }
    // The heading has no flags, so it cannot be selected and LstFieldsActivated ignores it.
    if (const QVector<TemplateField> lineFields = templateLineFields(kind); !lineFields.isEmpty()) {
        const TemplateLinesCaption caption = templateLinesCaption(kind);
        auto* heading = new QListWidgetItem(caption.heading, fields_);
        heading->setFlags(Qt::NoItemFlags);
        for (const TemplateField& field : lineFields) {
            auto* item = new QListWidgetItem(QStringLiteral("  ") + field.title, fields_);
            item->setData(Qt::UserRole, field.name);
            // Line fields are inserted by name in the design too, since writtenWithNames only
            // turns receipt-field titles back into names.
            item->setData(kTitleRole, field.name);
            item->setToolTip(caption.hint.arg(field.sample));
        }
    }
    // Row 0 is the first receipt field, so the insert button works before anything is picked.
    fields_->setCurrentRow(0);
    auto* fieldsLabel = new QLabel(QStringLiteral("可插入的项目(&V)："), this);
    fieldsLabel->setBuddy(fields_);
    auto* insert = new QPushButton(QStringLiteral("插入到光标处(&I)"), this);
    insert->setObjectName(QStringLiteral("BtnInsert"));
    insert->setAutoDefault(false);
    auto* hint =
        new QLabel(QStringLiteral("双击项目或按回车，插入到版面中光标所在处；打印时换成实际内容。"), this);
    hint->setWordWrap(true);
    auto* palette = new QVBoxLayout;
    palette->addWidget(fieldsLabel);
    palette->addWidget(fields_, 1);
    palette->addWidget(insert);
    palette->addWidget(hint);
    hint->setFixedWidth(170);

    // The receipt as it is edited, and its HTML.
    design_->setObjectName(QStringLiteral("EdtDesign"));
    design_->setAcceptRichText(false); // pasted text comes without another program's formats
    // Tab moves on to the palette and the buttons, so the keyboard never stays caught in the text.
    design_->setTabChangesFocus(true);
    // The design view and the preview use the receipt's own font, so what is seen matches the
    // print.
    design_->document()->setDefaultFont(receiptFont());
    // The wrap width in pixels comes from showPaperWidth.
    design_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    source_->setObjectName(QStringLiteral("MmoSource"));
    source_->setLineWrapMode(QPlainTextEdit::NoWrap);
    source_->setTabChangesFocus(true);
    tabs_->setObjectName(QStringLiteral("Tabs"));
    QStringList words;
    for (const TemplateField& field : templateFields(kind))
        words << field.title;
    for (const TemplateField& field : templateLineFields(kind))
        words << field.name;
    // Parented to the document, which owns and deletes it; no pointer needs keeping.
    new FieldHighlighter(design_->document(), words);
    // The receipt as a strip of paper on a grey desk, as wide as the roll.
    auto* desk = new QWidget(this);
    desk->setObjectName(QStringLiteral("Desk"));
    desk->setAutoFillBackground(true);
    QPalette grey = desk->palette();
    grey.setColor(QPalette::Window, QColor(0x9a, 0x9e, 0xa4));
    desk->setPalette(grey);
    auto* deskLayout = new QHBoxLayout(desk);
    deskLayout->addStretch(1);
    deskLayout->addWidget(design_);
    deskLayout->addStretch(1);
    tabs_->addTab(desk, QStringLiteral("版面设计"));
    tabs_->addTab(source_, QStringLiteral("模板源文件（HTML）"));

    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->document()->setDefaultFont(receiptFont());
    preview_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    preview_->setFocusPolicy(Qt::NoFocus);
    auto* previewLabel = new QLabel(QStringLiteral("打印预览（示例数据）："), this);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(previewLabel);
    previewColumn->addWidget(preview_, 1);

    auto* panes = new QHBoxLayout;
    panes->addLayout(palette);
    panes->addWidget(tabs_, 1);
    panes->addLayout(previewColumn);

    auto* specimen = new QPushButton(QStringLiteral("打印样张(&P)"), this);
    specimen->setObjectName(QStringLiteral("BtnSpecimen"));
    specimen->setToolTip(QStringLiteral("用示例数据按当前设计打印一张小票"));
    auto* save = new QPushButton(QStringLiteral("保存(&S)"), this);
    save->setObjectName(QStringLiteral("BtnSave"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    // Enter belongs to the editors (a new line); no button of this dialog is pressed by it.
    for (QPushButton* b : {specimen, save, close})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(specimen);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);
    resize(1120, 660);

    connect(source_, &QPlainTextEdit::textChanged, this, &TFrm_ReportDesigner::SourceChange);
    connect(design_, &QTextEdit::textChanged, this, &TFrm_ReportDesigner::DesignChange);
    connect(design_, &QTextEdit::cursorPositionChanged, this, &TFrm_ReportDesigner::showCursorFormat);
    connect(design_, &QTextEdit::currentCharFormatChanged, this, &TFrm_ReportDesigner::showCursorFormat);
    connect(tabs_, &QTabWidget::currentChanged, this, &TFrm_ReportDesigner::TabsChange);
    connect(fields_, &QListWidget::itemActivated, this, &TFrm_ReportDesigner::LstFieldsActivated);
    connect(insert, &QPushButton::clicked, this, &TFrm_ReportDesigner::BtnInsertClick);
    connect(bold_, &QToolButton::clicked, this, &TFrm_ReportDesigner::BtnBoldClick);
    connect(fontSize_, &QComboBox::activated, this, &TFrm_ReportDesigner::CbFontSizeActivated);
    connect(left_, &QToolButton::clicked, this, [this] { align(Qt::AlignLeft); });
    connect(centre_, &QToolButton::clicked, this, [this] { align(Qt::AlignHCenter); });
    connect(right_, &QToolButton::clicked, this, [this] { align(Qt::AlignRight); });
    connect(line, &QToolButton::clicked, this, &TFrm_ReportDesigner::BtnLineClick);
    connect(logo, &QToolButton::clicked, this, &TFrm_ReportDesigner::BtnLogoClick);
    connect(paper_, &QComboBox::currentIndexChanged, this, &TFrm_ReportDesigner::CbPaperChange);
    connect(restore, &QToolButton::clicked, this, &TFrm_ReportDesigner::BtnDefaultClick);
    connect(specimen, &QPushButton::clicked, this, &TFrm_ReportDesigner::BtnSpecimenClick);
    connect(save, &QPushButton::clicked, this, &TFrm_ReportDesigner::BtnSaveClick);
    connect(close, &QPushButton::clicked, this, &TFrm_ReportDesigner::reject);
    // From the receipt to the palette and the buttons, then the tool row.
    QWidget* order[] = {design_, fields_, insert, specimen, save, close,  bold_,  fontSize_,
                        left_,   centre_, right_, line,     logo, paper_, restore};
    // Chains the widgets pairwise in the order of the array.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Sized for the paper box's first entry until load sets the template's own width.
    showPaperWidth();
    design_->setFocus();
}

bool TFrm_ReportDesigner::load() {
    QFile file(templatePath(kind_));
    if (!file.exists()) {
        ui::message(QStringLiteral("提示"), missingTemplateText(kind_), ui::Icon::Error);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ui::message(QStringLiteral("提示"), QStringLiteral("无法读取打印模板：%1").arg(file.fileName()),
                    ui::Icon::Error);
        return false;
    }
    // Set false after the fill, so a freshly loaded template counts as unchanged.
    setSource(QString::fromUtf8(file.readAll()));
    modified_ = false;
    return true;
}

void TFrm_ReportDesigner::setSource(const QString& source) {
    filling_ = true;
    // With filling_ set, the index change only resizes the views in CbPaperChange; it neither
    // marks an edit nor refreshes a preview before the source is in place.
    paper_->setCurrentIndex(paper_->findData(templatePaperWidth(source)));
    // setPlainText emits textChanged; filling_ makes SourceChange return at once.
    source_->setPlainText(source);
    filling_ = false;
    sourceCurrent_ = true;
    loadDesign();
    refreshPreview();
}

void TFrm_ReportDesigner::loadDesign() {
    filling_ = true;
    // setHtml fires DesignChange, which would otherwise flip sourceCurrent_ to false and mark the
    // template modified.
    design_->setHtml(shownWithTitles(source_->toPlainText(), kind_));
    filling_ = false;
    designStale_ = false;
    // Brings the tool row's bold, size and alignment in line with the new cursor.
    showCursorFormat();
}

QString TFrm_ReportDesigner::designedTemplate() const {
    // Made whole on a copy: the operator's document and its undo steps stay as they are.
    const std::unique_ptr<QTextDocument> doc(design_->document()->clone());
    keepPlaceholdersWhole(*doc);
    const QString html = writtenWithNames(doc->toHtml(), kind_);
    // Names must be restored before markLineRow, which looks for the bracketed file names.
    return withPaperWidth(markLineRow(html, templateLineFields(kind_)), paperWidth());
}

QString TFrm_ReportDesigner::templateSource() const {
    // Source text is taken as typed, but the paper width from the box is stamped in, so changing
    // only the paper still changes what is saved.
    return sourceCurrent_ ? withPaperWidth(source_->toPlainText(), paperWidth()) : designedTemplate();
}

int TFrm_ReportDesigner::paperWidth() const {
    return paper_->currentData().toInt();
}

int TFrm_ReportDesigner::printableWidthPx() const {
    // Printable width in screen pixels. For example, were the margin 4 mm at 96 dpi, a 58 mm roll
    // gives (58 − 8) × 96 / 25.4 = 188.98, rounded to 189 px.
    return qRound((paperWidth() - 2 * kReceiptMarginMm) * logicalDpiX() / 25.4);
}

void TFrm_ReportDesigner::SourceChange() {
    if (filling_)
        return;
    // The source is now the template; the design view must be rebuilt from it before it is shown
    // again.
    sourceCurrent_ = true;
    designStale_ = true;
    modified_ = true;
    // While the source tab is in front, the design is not rebuilt on each keystroke; TabsChange
    // rebuilds it on leaving the tab.
    if (tabs_->currentWidget() != source_)
        loadDesign();
    refreshPreview();
}

void TFrm_ReportDesigner::DesignChange() {
    if (filling_)
        return;
    // The design is now the template; the source text is outdated until TabsChange regenerates it.
    sourceCurrent_ = false;
    modified_ = true;
    refreshPreview();
}

void TFrm_ReportDesigner::TabsChange(int) {
    if (tabs_->currentWidget() == source_) {
        // The source is regenerated only when the design holds the template; filling_ keeps the
        // regeneration from counting as an edit.
        if (!sourceCurrent_) {
            filling_ = true;
            source_->setPlainText(designedTemplate());
            filling_ = false;
            sourceCurrent_ = true;
        }
    } else if (designStale_) {
        loadDesign();
    }
}

void TFrm_ReportDesigner::refreshPreview() {
    // setHtml resets the scroll position, so it is read before and restored after, and the preview
    // stays where the operator was looking.
    const int scrolled = preview_->verticalScrollBar()->value();
    preview_->setHtml(fillTemplate(templateSource(), sampleVariables(kind_), sampleLines(kind_)));
    preview_->verticalScrollBar()->setValue(scrolled);
}

void TFrm_ReportDesigner::LstFieldsActivated(QListWidgetItem* item) {
    // Null items and the disabled line-fields heading are ignored.
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    if (tabs_->currentWidget() == source_) {
        // The source tab gets the file name; the design view gets the kTitleRole text.
        source_->insertPlainText(bracketed(item->data(Qt::UserRole).toString()));
        source_->setFocus();
    } else {
        // In the format at the cursor, so a variable typed into a bold line prints bold.
        design_->insertPlainText(bracketed(item->data(kTitleRole).toString()));
        design_->setFocus();
    }
}

void TFrm_ReportDesigner::BtnInsertClick() {
    LstFieldsActivated(fields_->currentItem());
}

// The button's new checked state decides; the format is merged into the selection, or into the
// cursor's format for text typed next.
void TFrm_ReportDesigner::BtnBoldClick(bool bold) {
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    design_->mergeCurrentCharFormat(format);
    // Formats apply only to the design view, so its tab is brought to the front.
    tabs_->setCurrentIndex(0);
    design_->setFocus();
}

void TFrm_ReportDesigner::CbFontSizeActivated(int index) {
    QTextCharFormat format;
    format.setFontPointSize(fontSize_->itemData(index).toInt());
    design_->mergeCurrentCharFormat(format);
    tabs_->setCurrentIndex(0);
    design_->setFocus();
}

void TFrm_ReportDesigner::align(Qt::Alignment alignment) {
    design_->setAlignment(alignment);
    tabs_->setCurrentIndex(0);
    design_->setFocus();
    // setAlignment emits no cursor signal, so the buttons are updated by hand.
    showCursorFormat();
}

void TFrm_ReportDesigner::BtnLineClick() {
    QTextCursor cursor = design_->textCursor();
    // The paragraph after the line keeps the current format, minus any rule of its own, so the
    // line is not doubled.
    QTextBlockFormat after = cursor.blockFormat();
    after.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    QTextBlockFormat rule;
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    // One edit block makes the whole insert a single undo step. The first new block carries the
    // full-width rule; the second continues in the old format, with the cursor in it.
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertBlock(rule, QTextCharFormat());
    cursor.insertBlock(after, cursor.charFormat());
    cursor.endEditBlock();
    design_->setTextCursor(cursor);
    tabs_->setCurrentIndex(0);
    design_->setFocus();
}

void TFrm_ReportDesigner::BtnLogoClick() {
    ui::guarded(this, [this] {
        QFileDialog dlg(this, QStringLiteral("选择标志图片"));
        ui::prepareFileDialog(dlg);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setNameFilters({QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)")});
        dlg.setDirectory(QDir::homePath());
        // Cancelled, or nothing chosen: nothing is inserted.
        if (ui::execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return;
        const QString path = dlg.selectedFiles().constFirst();
        QImageReader reader(path);
        // Applies the orientation stored in the file, so a photo is not placed on its side.
        reader.setAutoTransform(true);
        QImage image = reader.read();
        if (image.isNull()) {
            ui::warning(QStringLiteral("无法读取图片：%1").arg(QDir::toNativeSeparators(path)));
            return;
        }
        // For example, a 1200-pixel-wide picture becomes 400 wide with its height in proportion;
        // narrower pictures keep their size.
        if (image.width() > kLogoMaxDots)
            image = image.scaledToWidth(kLogoMaxDots, Qt::SmoothTransformation);
        // Kept inside the template, so the file alone is the whole receipt: printing, a backup
        // of the Report folder and another till all have the picture.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The data URL serves as the image's name; addResource registers the picture under it for
        // display, and toHtml writes it as the img source.
        const QString name = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        design_->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat picture;
        picture.setName(name);
        // Two thirds of the narrow roll's printable width at most, in proportion.
        const qreal shownWidth = qMin<qreal>(image.width(), (kNarrowPaperMm - 2 * kReceiptMarginMm) *
                                                                logicalDpiX() / 25.4 * 2 / 3);
        picture.setWidth(qRound(shownWidth));
        // The height follows the aspect ratio: a 400×200 picture shown 150 wide is 75 high.
        picture.setHeight(qRound(shownWidth * image.height() / image.width()));

        QTextCursor cursor = design_->textCursor();
        cursor.beginEditBlock();
        // Splitting at the paragraph's start moves its text into the new block below, leaving an
        // empty block in front. The cursor steps back to that block, which gets the centred format
        // without a rule, and the picture goes there. Any rule stays with the text below.
        cursor.movePosition(QTextCursor::StartOfBlock);
        QTextBlockFormat own = cursor.blockFormat();
        own.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        cursor.insertBlock(cursor.blockFormat(), cursor.charFormat());
        cursor.movePosition(QTextCursor::PreviousBlock);
        own.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(own);
        cursor.insertImage(picture);
        cursor.endEditBlock();
        tabs_->setCurrentIndex(0);
        design_->setTextCursor(cursor);
        design_->setFocus();
    });
}

void TFrm_ReportDesigner::CbPaperChange() {
    // Runs before the filling_ check, so a paper change during load still resizes the views.
    showPaperWidth();
    if (filling_)
        return;
    modified_ = true;
    refreshPreview();
}

void TFrm_ReportDesigner::showPaperWidth() {
    const int width = printableWidthPx();
    // The widget width adds the frames, both document margins, the scroll bar and 2 spare pixels,
    // so the text area itself is the printable width.
    design_->setLineWrapColumnOrWidth(width);
    design_->setFixedWidth(width + 2 * design_->frameWidth() +
                           2 * qCeil(design_->document()->documentMargin()) +
                           design_->verticalScrollBar()->sizeHint().width() + 2);
    preview_->setLineWrapColumnOrWidth(width);
    preview_->setFixedWidth(width + 2 * preview_->frameWidth() +
                            2 * qCeil(preview_->document()->documentMargin()) +
                            preview_->verticalScrollBar()->sizeHint().width() + 2);
}

void TFrm_ReportDesigner::BtnDefaultClick() {
    if (!ui::ask(QStringLiteral("询问"), QStringLiteral("恢复为软件自带的打印模板") +
                                             templateFileName(kind_) +
                                             QStringLiteral("吗？\r\n当前的设计将被替换，保存后生效。")))
        return;
    ui::guarded(this, [this] {
        // Errors from loading the default template are caught and shown by guarded.
        setSource(defaultTemplate(kind_));
        // The file is unchanged until save, so the change still counts as unsaved.
        modified_ = true;
    });
}

void TFrm_ReportDesigner::BtnSpecimenClick() {
    ui::guarded(this, [this] {
        // An empty pdfPath means the specimen went to a printer; otherwise it was written as a
        // PDF.
        const ReceiptOutput out = outputReceipt(
            fillTemplate(templateSource(), sampleVariables(kind_), sampleLines(kind_)),
            QFileInfo(templateFileName(kind_)).completeBaseName() + QStringLiteral("-样张"), paperWidth());
        ui::notice(out.pdfPath.isEmpty() ? QStringLiteral("样张已送往打印机 ！")
                                         : QStringLiteral("没有使用打印机，样张已保存为PDF文件：\r\n") +
                                               QDir::toNativeSeparators(out.pdfPath));
    });
}

bool TFrm_ReportDesigner::save() {
    bool saved = false;
    ui::guarded(this, [this, &saved] {
        // Written whole or not at all: a half-written template would break every receipt.
        QString before;
        // The old text, empty when the file is missing or unreadable, is kept for the audit entry.
        if (QFile old(templatePath(kind_)); old.open(QIODevice::ReadOnly))
            before = QString::fromUtf8(old.readAll());
        const QString after = templateSource();
        QSaveFile file(templatePath(kind_));
        // QSaveFile writes to a temporary file and replaces the template only on commit; any
        // failure throws, so modified_ stays true and save returns false.
        if (!file.open(QIODevice::WriteOnly) || file.write(after.toUtf8()) < 0 || !file.commit())
            throw std::runtime_error(
                QStringLiteral("无法保存打印模板：%1").arg(templatePath(kind_)).toStdString());
        core::writeAudit(db_, {core::audit::kTemplate,
                               QStringLiteral("保存打印模板 %1").arg(templateFileName(kind_)),
                               templateFileName(kind_), before, after});
        modified_ = false;
        saved = true;
        ui::notice(QStringLiteral("打印模板") + templateFileName(kind_) + QStringLiteral("保存成功 ！"));
    });
    return saved;
}

void TFrm_ReportDesigner::BtnSaveClick() {
    if (save())
        accept();
}

void TFrm_ReportDesigner::reject() {
    if (modified_) {
        // Save, Discard or Cancel. Discard falls through to a plain close; if a save fails, the
        // dialog stays open.
        const ui::Answer answer = ui::message(QStringLiteral("询问"),
                                              QStringLiteral("打印模板") + templateFileName(kind_) +
                                                  QStringLiteral("已修改，是否保存？"),
                                              ui::Icon::Question, ui::Buttons::SaveDiscardCancel);
        if (answer == ui::Answer::Cancel)
            return;
        if (answer == ui::Answer::Yes) {
            if (save())
                accept();
            return;
        }
    }
    QDialog::reject();
}

void TFrm_ReportDesigner::showCursorFormat() {
    const QTextCharFormat format = design_->currentCharFormat();
    {
        // The blockers keep the programmatic update from reaching any listener as a change of
        // state.
        const QSignalBlocker b(bold_);
        bold_->setChecked(format.fontWeight() >= QFont::Bold);
    }
    {
        // Text with no size of its own prints in the receipt font's size.
        const qreal size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                          : receiptFont().pointSizeF();
        const QSignalBlocker b(fontSize_);
        // A rounded size missing from kFontSizes gives index -1, and the box shows nothing.
        const int index = fontSize_->findData(qRound(size));
        fontSize_->setCurrentIndex(index);
    }
    const Qt::Alignment a = design_->alignment();
    // Left counts as checked whenever neither centre nor right is set, so the default alignment
    // also shows as left.
    left_->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    centre_->setChecked(a & Qt::AlignHCenter);
    right_->setChecked(a & Qt::AlignRight);
}

// The designer opens only after the template file is read; it lives on the stack for its one modal
// run.
void designTemplate(core::Database& db, core::ReceiptKind kind, QWidget* parent) {
    TFrm_ReportDesigner designer(db, kind, parent);
    if (designer.load())
        ui::execModal(designer);
}

} // namespace consumption
