/*
 * Runs the database maintenance dialog: backup to a dated file, restore from a chosen file, and
 * compaction, each gated by the session's permission check. Backup, the restore check and restore
 * go through runHeld, which disables every button, sets busy_ so that reject() keeps the dialog
 * open, and shows a wait cursor until the work returns or throws. The copy's callback feeds
 * showProgress, which moves the bar and lets paint events through. Only a file that passed
 * checkCopy in BtnOpen2Click enables BtnRestore. Compaction runs at once; afterwards Timer1
 * animates the bar from 0 to 100, and only then are the new size and the outcome kept in
 * compacted_ shown.
 */
#include "settings/TFrmdatabak.h"

#include "core/Clock.h"
#include "core/DatabaseFiles.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "settings/FolderPicker.h"
#include "ui/ErrorBox.h"
#include "ui/FileDialog.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui_TFrmdatabak.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <climits>
#include <stdexcept>

namespace settings {

namespace {

void information(const QString& text) {
    ui::message(QStringLiteral("提示"), text, ui::Icon::Information);
}

// The operation's failure in the general error box, saying what it was.
void showFailure(const QString& what, const std::exception& e) {
    // The runtime_error carries what was being done on its first line and the exception's own text
    // on the second.
    ui::showError(
        std::runtime_error(QStringLiteral("%1\n%2").arg(what, QString::fromUtf8(e.what())).toStdString()));
}

} // namespace

QString TFrmdatabak::restoreQuestion(const QString& source) {
    // The path is shown with native separators, because callers pass it with forward slashes.
    return QStringLiteral("恢复将用备份文件\n%"
                          "1\n替换当前的全部数据，备份之后录入的会员、交易和设置都将丢失。确定要恢复吗？")
        .arg(QDir::toNativeSeparators(source));
}

TFrmdatabak::TFrmdatabak(core::Session& session, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmdatabak>())
    , session_(session) {
    ui->setupUi(this);
    Timer1 = new QTimer(this);
    // Each 30 ms tick adds one to the bar, so the post-compaction animation runs about 101 ticks,
    // roughly three seconds, before the result appears.
    Timer1->setInterval(30);
    connect(Timer1, &QTimer::timeout, this, &TFrmdatabak::Timer1Timer);
    connect(ui->BtnOpen, &QToolButton::clicked, this, &TFrmdatabak::BtnOpenClick);
    connect(ui->BtnBackUp, &QPushButton::clicked, this, &TFrmdatabak::BtnBackUpClick);
    connect(ui->BtnOpen2, &QToolButton::clicked, this, &TFrmdatabak::BtnOpen2Click);
    connect(ui->BtnRestore, &QPushButton::clicked, this, &TFrmdatabak::BtnRestoreClick);
    connect(ui->Btn_comp, &QPushButton::clicked, this, &TFrmdatabak::Btn_compClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrmdatabak::BtnExitClick);
    FormCreate();
}

TFrmdatabak::~TFrmdatabak() {
    Timer1->stop();
}

QString TFrmdatabak::backupFolder() {
    return QDir(core::Settings::appDir()).filePath(QStringLiteral("databack"));
}

QString TFrmdatabak::backupFileName() {
    // There is one name per day, so a second backup on the same day lands on the same file;
    // BtnBackUpClick asks before overwriting it.
    return core::Clock::today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".bak");
}

QString TFrmdatabak::sizeText(const QString& label) const {
    // A server has no file of the shop's to measure: what its tables take there instead.
    QString shown = label;
    if (session_.dm().onServer())
        shown.replace(QStringLiteral("文件大小"), QStringLiteral("服务器上的数据大小"));
    // The size comes from core::databaseSize and is shown as a plain byte count, without digit
    // grouping.
    return shown + QString::number(core::databaseSize(session_.dm())) + QStringLiteral("字节");
}

void TFrmdatabak::FormCreate() {
    ui->L1->setText(sizeText(QStringLiteral("压缩前文件大小：")));
    ui->LbServer->setVisible(session_.dm().onServer());
}

void TFrmdatabak::reject() {
    // The dialog stays while a file is being copied: closing it then would leave the work unseen.
    if (!busy_)
        QDialog::reject();
}

void TFrmdatabak::showProgress(qint64 done, qint64 total) {
    // The bar counts bytes; a file above its range is counted in kilobytes.
    const int shift = total > INT_MAX ? 10 : 0;
    ui->PBar1->setMaximum(static_cast<int>(total >> shift));
    ui->PBar1->setValue(static_cast<int>(done >> shift));
    // Events are processed at most every 40 ms and always on the last chunk, so the bar repaints
    // without slowing the copy. User input is excluded, so no click can re-enter the dialog
    // mid-copy.
    if (!sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= 40 || done == total) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceRepaint_.restart();
    }
}

void TFrmdatabak::runHeld(const std::function<void()>& work) {
    // Everything is given back however the work ends.
    struct Hold {
        TFrmdatabak& dialog;
        // The buttons are collected once, so the destructor restores exactly the ones it disabled,
        // each to its earlier state; a button that was already disabled stays disabled.
        QList<QAbstractButton*> buttons = dialog.findChildren<QAbstractButton*>();
        QList<bool> enabled;
        explicit Hold(TFrmdatabak& d)
            : dialog(d) {
            for (QAbstractButton* b : buttons) {
                enabled << b->isEnabled();
                b->setEnabled(false);
            }
            dialog.busy_ = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        ~Hold() {
            QApplication::restoreOverrideCursor();
            for (int i = 0; i < buttons.size(); ++i)
                buttons.at(i)->setEnabled(enabled.at(i));
            dialog.busy_ = false;
        }
    } hold(*this);
    // Invalidated so that the first progress call of this run repaints at once.
    sinceRepaint_.invalidate();
    work();
}

void TFrmdatabak::BtnOpenClick() {
    ui::guarded(this, [this] {
        // The picker starts in databack only when that folder exists; otherwise start is empty.
        const QString start = QFileInfo(backupFolder()).isDir() ? backupFolder() : QString();
        const QString folder = pickFolder(start, QDir::fromNativeSeparators(ui->SelePath1->text()), this);
        if (!folder.isEmpty())
            ui->SelePath1->setText(QDir::toNativeSeparators(folder));
        // Backup is enabled whenever a path is set, whether it was picked now or earlier; nothing
        // here disables it again.
        if (!ui->SelePath1->text().isEmpty())
            ui->BtnBackUp->setEnabled(true);
        // The warning is recomputed from whatever path is in the box, and the label is hidden when
        // backupFolderWarning returns empty.
        const QString warning = backupFolderWarning(QDir::fromNativeSeparators(ui->SelePath1->text()));
        ui->LbBackupWarning->setText(warning);
        ui->LbBackupWarning->setVisible(!warning.isEmpty());
    });
}

void TFrmdatabak::BtnBackUpClick() {
    ui::guarded(this, [this] {
        if (!session_.checkPermission(18))
            return;
        const QString target = QDir(ui->SelePath1->text()).filePath(backupFileName());
        if (QFileInfo::exists(target) &&
            !ui::askDestructive(QStringLiteral("提示"), QStringLiteral("当天的数据备份已存在，是否覆盖？"),
                                ui::Icon::None, ui::Buttons::OkCancel))
            return;
        try {
            // An exception from backupDatabase passes out of runHeld after Hold's destructor has
            // re-enabled the buttons, then lands in the catch below.
            runHeld([&] {
                core::backupDatabase(session_.dm(), target,
                                     [this](qint64 done, qint64 total) { showProgress(done, total); });
            });
        } catch (const std::exception& e) {
            showFailure(QStringLiteral("数据库备份失败，没有生成备份文件。"), e);
            return;
        }
        information(QStringLiteral("数据库备份成功！"));
    });
}

void TFrmdatabak::BtnOpen2Click() {
    ui::guarded(this, [this] {
        QFileDialog dlg(this, QStringLiteral("打开"));
        ui::prepareFileDialog(dlg);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setDirectory(backupFolder());
        if (ui::execModal(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            ui->SelePath2->setText(QDir::toNativeSeparators(dlg.selectedFiles().constFirst()));
        // A cancelled picker with an earlier path keeps that path and checks it again; with
        // nothing chosen ever, the operator is told to choose.
        if (ui->SelePath2->text().isEmpty()) {
            ui::message(QStringLiteral("提示"), QStringLiteral("请选择要恢复的数据库文件！"),
                        ui::Icon::Error);
            return;
        }
        // Enabled exactly while the chosen file is one that passed the check.
        ui->BtnRestore->setEnabled(false);
        try {
            runHeld([&] { session_.dm().checkCopy(QDir::fromNativeSeparators(ui->SelePath2->text())); });
        } catch (const std::exception& e) {
            showFailure(
                QStringLiteral("所选文件不是本系统的数据库文件（或密码不符、文件已损坏），不能用于恢复。"),
                e);
            return;
        }
        ui->BtnRestore->setEnabled(true);
    });
}

void TFrmdatabak::BtnRestoreClick() {
    ui::guarded(this, [this] {
        if (!session_.checkPermission(19))
            return;
        const QString source = QDir::fromNativeSeparators(ui->SelePath2->text());
        // Checked again because the file may have been moved or deleted since BtnOpen2Click
        // checked it.
        if (!QFileInfo(source).isFile()) {
            information(QStringLiteral("备份数据文件不存在！"));
            return;
        }
        if (!ui::askDestructive(QStringLiteral("询问"), restoreQuestion(source)))
            return;
        try {
            runHeld([&] {
                core::restoreDatabase(session_.dm(), source,
                                      [this](qint64 done, qint64 total) { showProgress(done, total); });
            });
        } catch (const std::exception& e) {
            showFailure(QStringLiteral("数据库恢复失败，原来的数据库没有改动。"), e);
            return;
        }
        // The session is told its database changed only after a restore that did not throw.
        session_.databaseReplaced();
        information(QStringLiteral("数据库恢复成功！"));
    });
}

void TFrmdatabak::Btn_compClick() {
    ui::guarded(this, [this] {
        if (!session_.checkPermission(20))
            return;
        ui->L3->setText(QStringLiteral("正在进行数据库压缩……　"));
        // Lets the label repaint before compactDatabase blocks the event loop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Reset first, so a failed run never shows an earlier success.
        compacted_ = false;
        try {
            runHeld([&] { core::compactDatabase(session_.dm()); });
            compacted_ = true;
        } catch (const std::exception& e) {
            // The reason (a full disk, most likely) on a line of its own.
            information(QStringLiteral(" 数据库压缩失败！\n") + QString::fromUtf8(e.what()));
        }
        // The button stays disabled until Timer1Timer ends the animation, so no second compaction
        // can start during it.
        ui->Btn_comp->setEnabled(false);
        ui->PBar1->setMaximum(100);
        ui->PBar1->setValue(0);
        Timer1->start();
    });
}

void TFrmdatabak::Timer1Timer() {
    // The bar reaches 100 on the hundredth tick; the next tick sees 100 > 99 and finishes.
    if (ui->PBar1->value() > 99) {
        Timer1->stop();
        ui->L2->setText(sizeText(QStringLiteral("压缩后文件大小：")));
        ui->L3->setText(compacted_ ? QStringLiteral("数据库压缩成功！ ")
                                   : QStringLiteral(" 数据库压缩失败！"));
        ui->Btn_comp->setEnabled(true);
        return;
    }
    ui->PBar1->setValue(ui->PBar1->value() + 1);
}

void TFrmdatabak::BtnExitClick() {
    // Goes through reject(), so the exit button is refused while busy_ is set.
    reject();
}

} // namespace settings
