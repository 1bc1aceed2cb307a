/*
 * Builds a dialog with three masked key fields and changes the database key when it is accepted.
 * The constructor lays out a note, the fields and OK/Cancel. Enter moves from field to field, and
 * in the last field it runs accept(). accept() runs inside ui::guarded: checkTyped() validates the
 * fields in order and stops at the first problem, then the operator confirms, then
 * core::changeDatabaseKey does the work against the session's data module with a backup folder
 * under the application directory. On failure the dialog stays open with an error; on success the
 * backup's path is shown and the dialog closes.
 */
#include "settings/TFrm_DatabaseKey.h"

#include "core/DatabaseFiles.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "ui/DialogButtons.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace settings {

namespace {
const ui::BoxLook kTyped{QStringLiteral("提示"), ui::Icon::Information};
}

TFrm_DatabaseKey::TFrm_DatabaseKey(core::Session& session, QWidget* parent)
    : QDialog(parent)
    , session_(session) {
    setObjectName(QStringLiteral("TFrm_DatabaseKey"));
    setWindowTitle(QStringLiteral("修改数据库密码"));
    auto* layout = new QVBoxLayout(this);
    auto* note =
        new QLabel(QStringLiteral("数据库文件用这个密码加密。修改前会先把数据库备份到 databack 文件夹，\r\n"
                                  "那份备份仍用原密码打开。修改时其它收银机不能打开数据库。"),
                   this);
    note->setObjectName(QStringLiteral("LbNote"));
    layout->addWidget(note);
    auto* form = new QFormLayout;
    const auto keyField = [this, form](const char* name, const char* caption) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setEchoMode(QLineEdit::Password);
        // The cap is shared by all three fields because they are made by this one lambda.
        field->setMaxLength(64);
        ui::installEnterToNext(field);
        form->addRow(QString::fromUtf8(caption), field);
        return field;
    };
    oldKey_ = keyField("EdtOldKey", "原密码：");
    newKey_ = keyField("EdtNewKey", "新密码：");
    newKeyAgain_ = keyField("EdtNewKeyAgain", "再输一次新密码：");
    layout->addLayout(form);
    QDialogButtonBox* buttons = ui::okCancelButtons(this);
    layout->addWidget(buttons);
    // Enter in the last field is 确定.
    ui::installEnterRuns(newKeyAgain_, [this] { accept(); });
    // With auto-default off, no button becomes the default and takes Enter away from the key
    // filters installed above.
    for (QPushButton* b : buttons->findChildren<QPushButton*>())
        b->setAutoDefault(false);
    oldKey_->setFocus();
}

bool TFrm_DatabaseKey::checkTyped() {
    if (oldKey_->text().isEmpty())
        return ui::refuse(kTyped, QStringLiteral("请输入原密码！"), oldKey_);
    // The old key is tried against the database before anything about the new key is checked, so a
    // wrong old key is reported first and its field is cleared.
    if (!session_.dm().opensWith(oldKey_->text())) {
        oldKey_->clear();
        return ui::refuse(kTyped, QStringLiteral("原密码不正确！"), oldKey_);
    }
    // newKeyProblem returns an empty string when the new key is acceptable; any other text is
    // shown as the reason and focus goes to the new key.
    if (const QString problem = core::newKeyProblem(newKey_->text()); !problem.isEmpty())
        return ui::refuse(kTyped, problem, newKey_);
    if (newKey_->text() == oldKey_->text())
        return ui::refuse(kTyped, QStringLiteral("新密码与原密码相同。"), newKey_);
    if (newKeyAgain_->text() != newKey_->text()) {
        newKeyAgain_->clear();
        return ui::refuse(kTyped, QStringLiteral("两次输入的新密码不一致！"), newKeyAgain_);
    }
    return true;
}

void TFrm_DatabaseKey::accept() {
    ui::guarded(this, [this] {
        if (!checkTyped())
            return;
        if (!ui::ask(QStringLiteral("提示"), QStringLiteral("确定修改数据库密码吗？")))
            return;
        QString backup;
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            backup =
                core::changeDatabaseKey(session_.dm(), oldKey_->text(), newKey_->text(),
                                        QDir(core::Settings::appDir()).filePath(QStringLiteral("databack")));
            QApplication::restoreOverrideCursor();
        } catch (const std::exception& e) {
            // The wait cursor is restored on both paths; here it is restored before the message
            // box, so the box is shown with the normal cursor.
            QApplication::restoreOverrideCursor();
            ui::message(QStringLiteral("错误"),
                        QStringLiteral("数据库密码没有修改，数据库仍用原密码打开。\r\n") +
                            QString::fromUtf8(e.what()),
                        ui::Icon::Error);
            return;
        }
        ui::notice(QStringLiteral(
                       "数据库密码已修改。\r\n修改前的数据库已备份为：\r\n%1\r\n（这份备份仍用原密码打开。）")
                       .arg(QDir::toNativeSeparators(backup)));
        QDialog::accept();
    });
}

} // namespace settings
