/*
 * A plain-text editor window with Open, Save, Save As and Close buttons under a QPlainTextEdit.
 * `file_` holds the current path and stays empty until the first successful open or save. The
 * document's modified flag drives the asterisk in the title and the "unsaved text" questions asked
 * before opening another file or closing. Save falls back to Save As while there is no path, and
 * files are read and written as UTF-8.
 */
#include "shell/TFrm_Notepad.h"

#include "ui/FileDialog.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace shell {

// `Qt::Window` makes this a top-level window even when it has a parent.
TFrm_Notepad::TFrm_Notepad(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Frm_Notepad"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    auto* buttons = new QHBoxLayout;
    // Each entry pairs a button with a member-function pointer, which `connect` takes directly as
    // the slot.
    const struct {
        const char* name;
        const char* caption;
        void (TFrm_Notepad::*run)();
    } kButtons[] = {{"BtnOpen", "打开(&O)", &TFrm_Notepad::BtnOpenClick},
                    {"BtnSave", "保存(&S)", &TFrm_Notepad::BtnSaveClick},
                    {"BtnSaveAs", "另存为(&A)", &TFrm_Notepad::BtnSaveAsClick}};
    for (const auto& b : kButtons) {
        auto* btn = new QPushButton(QString::fromUtf8(b.caption), this);
        btn->setObjectName(QString::fromLatin1(b.name));
        btn->setAutoDefault(false);
        connect(btn, &QPushButton::clicked, this, b.run);
        buttons->addWidget(btn);
    }
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    layout->addLayout(buttons);
    // The signal fires only when the flag flips: on the first edit and when open or save clears
    // it. So the asterisk appears and disappears without a call on every keystroke.
    connect(Memo, &QPlainTextEdit::modificationChanged, this, &TFrm_Notepad::showTitle);
    resize(640, 480);
    showTitle();
    Memo->setFocus();
}

void TFrm_Notepad::showTitle() {
    // For example, "C:/a/notes.txt" gives "notes.txt - 记事本", or "*notes.txt - 记事本" while modified;
    // with no file yet the name is 无标题.
    const QString name = file_.isEmpty() ? QStringLiteral("无标题") : QFileInfo(file_).fileName();
    setWindowTitle((Memo->document()->isModified() ? QStringLiteral("*") : QString()) + name +
                   QStringLiteral(" - 记事本"));
}

QString TFrm_Notepad::chooseFile(bool saving) {
    // The dialog starts in the documents folder until a file is known, then in that file's folder.
    const QString folder = file_.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : QFileInfo(file_).absolutePath();
    QFileDialog dlg(this, saving ? QStringLiteral("保存文本文件") : QStringLiteral("打开文本文件"), folder,
                    QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    ui::prepareFileDialog(dlg);
    dlg.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a new name; opening only an existing file.
    dlg.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without an extension gets ".txt" appended.
    dlg.setDefaultSuffix(QStringLiteral("txt"));
    // A cancelled dialog or one with nothing selected gives an empty string, which every caller
    // treats as "do nothing".
    if (ui::execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().first();
}

bool TFrm_Notepad::saveTo(const QString& path) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile out(path);
    // The checks short-circuit: the first failing step shows the message. The path, the modified
    // flag and the title are then left unchanged.
    if (!out.open(QIODevice::WriteOnly) || out.write(Memo->toPlainText().toUtf8()) < 0 || !out.commit()) {
        ui::message(QStringLiteral("记事本"),
                    QStringLiteral("无法保存文件“%1”。").arg(QDir::toNativeSeparators(path)),
                    ui::Icon::Error);
        return false;
    }
    // The path becomes current only after a successful write, so a later Save goes to it.
    file_ = path;
    Memo->document()->setModified(false);
    showTitle();
    return true;
}

bool TFrm_Notepad::openFrom(const QString& path) {
    QFile in(path);
    // A file that cannot be opened leaves the text and the current path untouched.
    if (!in.open(QIODevice::ReadOnly)) {
        ui::message(QStringLiteral("记事本"),
                    QStringLiteral("无法打开文件“%1”。").arg(QDir::toNativeSeparators(path)),
                    ui::Icon::Error);
        return false;
    }
    // The whole file is read at once and decoded as UTF-8.
    Memo->setPlainText(QString::fromUtf8(in.readAll()));
    file_ = path;
    // The loaded text counts as saved, so the title loses its asterisk.
    Memo->document()->setModified(false);
    showTitle();
    return true;
}

void TFrm_Notepad::BtnOpenClick() {
    // The question comes before the file dialog, so agreeing and then cancelling the dialog still
    // keeps the current text.
    if (Memo->document()->isModified() &&
        !ui::ask(QStringLiteral("记事本"), QStringLiteral("当前内容尚未保存，确定要打开其他文件吗？")))
        return;
    const QString path = chooseFile(false);
    if (!path.isEmpty())
        openFrom(path);
}

void TFrm_Notepad::BtnSaveClick() {
    // Without a path yet, Save asks for one through Save As.
    if (file_.isEmpty())
        BtnSaveAsClick();
    else
        saveTo(file_);
}

void TFrm_Notepad::BtnSaveAsClick() {
    const QString path = chooseFile(true);
    if (!path.isEmpty())
        saveTo(path);
}

void TFrm_Notepad::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Save)) {
        BtnSaveClick();
        return;
    }
    // Escape goes through `close()`, so `closeEvent` still asks about unsaved text.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFrm_Notepad::closeEvent(QCloseEvent* e) {
    // Declining ignores the event and the window stays open with its text.
    if (Memo->document()->isModified() &&
        !ui::ask(QStringLiteral("记事本"), QStringLiteral("内容尚未保存，确定要关闭吗？"))) {
        e->ignore();
        return;
    }
    e->accept();
}

} // namespace shell
