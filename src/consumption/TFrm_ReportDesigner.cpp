#include "consumption/TFrm_ReportDesigner.h"

#include "consumption/Receipts.h"
#include "ui/ErrorBox.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <stdexcept>

namespace consumption {

namespace {
// 58 mm at the screen's usual 96 dots per inch, with the receipt's 2 mm margins.
constexpr int kPreviewWidth = 220;
} // namespace

TFrm_ReportDesigner::TFrm_ReportDesigner(core::ReceiptKind kind, QWidget* parent)
    : QDialog(parent)
    , kind_(kind)
    , source_(new QPlainTextEdit(this))
    , preview_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("TFrm_ReportDesigner"));
    setWindowTitle(QStringLiteral("打印报表设计 - ") + templateFileName(kind));
    source_->setObjectName(QStringLiteral("MmoSource"));
    source_->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setFixedWidth(kPreviewWidth + 2 * preview_->frameWidth() + 24);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(QStringLiteral("保存(&S)"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("BtnSave"));
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("BtnClose"));
    auto* panes = new QHBoxLayout;
    panes->addWidget(source_, 1);
    panes->addWidget(preview_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addWidget(buttons);
    resize(1000, 640);
    connect(source_, &QPlainTextEdit::textChanged, this, &TFrm_ReportDesigner::SourceChange);
    connect(save, &QPushButton::clicked, this, &TFrm_ReportDesigner::BtnSaveClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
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
    source_->setPlainText(QString::fromUtf8(file.readAll()));
    return true;
}

void TFrm_ReportDesigner::SourceChange() {
    // The layout as it prints; the variables show as their names in brackets.
    preview_->setHtml(source_->toPlainText());
}

void TFrm_ReportDesigner::BtnSaveClick() {
    ui::guarded(this, [this] {
        // Written whole or not at all: a half-written template would break every receipt.
        QSaveFile file(templatePath(kind_));
        if (!file.open(QIODevice::WriteOnly) || file.write(source_->toPlainText().toUtf8()) < 0 ||
            !file.commit())
            throw std::runtime_error(
                QStringLiteral("无法保存打印模板：%1").arg(templatePath(kind_)).toStdString());
        ui::notice(QStringLiteral("打印模板") + templateFileName(kind_) + QStringLiteral("保存成功 ！"));
        accept();
    });
}

void designTemplate(core::ReceiptKind kind, QWidget* parent) {
    TFrm_ReportDesigner designer(kind, parent);
    if (designer.load())
        ui::execModal(designer);
}

} // namespace consumption
