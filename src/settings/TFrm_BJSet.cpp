/*
 * Lets the operator choose the home page's background picture and whether its title is shown, with
 * a scaled preview and the title laid across it. load reads the stored home settings.
 * OpenPicDClick puts the chosen file into the path field and the preview. BtnOKClick checks that
 * the file is a readable picture before storing it and passing it to the workspace. The title
 * switch acts on the workspace at once, while the picture reaches it only on OK.
 */
#include "settings/TFrm_BJSet.h"

#include "core/HomeSettings.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "shell/Subsystems.h"
#include "ui/ErrorBox.h"
#include "ui/FileDialog.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui_TFrm_BJSet.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <stdexcept>

namespace settings {

namespace {

// The picture in a file, or a null one when the file holds no image this program can read.
QPixmap readPicture(const QString& path) {
    QImageReader reader(path);
    // The reader detects the format from the file's content, so a picture whose extension does not
    // match its content can still be read.
    return QPixmap::fromImageReader(&reader);
}

} // namespace

TFrm_BJSet::TFrm_BJSet(core::Session& session, shell::Workspace& workspace)
    : QDialog(workspace.widget())
    , ui(std::make_unique<Ui::TFrm_BJSet>())
    , session_(session)
    , workspace_(workspace) {
    ui->setupUi(this);
    setFixedSize(size());
    connect(ui->OpenPicD, &QPushButton::clicked, this, &TFrm_BJSet::OpenPicDClick);
    connect(ui->Cb1, &QCheckBox::clicked, this, &TFrm_BJSet::Cb1Click);
    connect(ui->BtnOK, &QPushButton::clicked, this, &TFrm_BJSet::BtnOKClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrm_BJSet::BtnExitClick);
}

TFrm_BJSet::~TFrm_BJSet() = default;

bool TFrm_BJSet::load() {
    bool loaded = false;
    ui::guarded(this, [&] {
        const core::HomeSettings home = core::loadHomeSettings(session_.db());
        // Set as soon as the settings are read, so a stored picture that fails in preview does not
        // turn the result false.
        loaded = true;
        ui->Cb1->setChecked(home.showTitle);
        ui->Flag->setText(home.title);
        // The title's visibility follows the check box only when the stored picture exists;
        // otherwise it keeps the setting from the form.
        if (!home.picturePath.isEmpty() && QFileInfo::exists(home.picturePath)) {
            ui->Flag->setVisible(ui->Cb1->isChecked());
            preview(home.picturePath);
        }
    });
    // Placed after loading, so the title is laid out against the preview's size.
    placeTitle();
    return loaded;
}

void TFrm_BJSet::preview(const QString& path) {
    picture_ = readPicture(path);
    if (picture_.isNull()) {
        // The preview is emptied first, so a failed file never leaves the previous picture
        // showing.
        ui->img1->clear();
        throw std::runtime_error(QStringLiteral("无法读取图片文件：%1").arg(path).toStdString());
    }
    // picture_ keeps the full-size picture, while the label shows a copy scaled to its size with
    // the proportions kept.
    ui->img1->setPixmap(picture_.scaled(ui->img1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// With a 300-pixel preview and a 20-pixel title, the title sits at y = (300 - 20) / 2 = 140 and
// spans the whole preview width.
void TFrm_BJSet::placeTitle() {
    // A centred line across the preview.
    ui->Flag->setGeometry(0, (ui->img1->height() - ui->Flag->sizeHint().height()) / 2, ui->img1->width(),
                          ui->Flag->sizeHint().height());
}

void TFrm_BJSet::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    placeTitle();
}

void TFrm_BJSet::OpenPicDClick() {
    ui::guarded(this, [this] {
        QFileDialog dlg(this, QStringLiteral("选择背景图片"));
        ui::prepareFileDialog(dlg);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setNameFilters({QStringLiteral("所有图片 (*.jpg *.jpeg *.bmp)"),
                            QStringLiteral("JPEG 图片 (*.jpg)"), QStringLiteral("JPEG 图片 (*.jpeg)"),
                            QStringLiteral("位图 (*.bmp)")});
        // Opens where the last chosen file lies, or in the program folder the first time.
        dlg.setDirectory(dialogFile_.isEmpty() ? core::Settings::appDir()
                                               : QFileInfo(dialogFile_).absolutePath());
        if (ui::execModal(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
            dialogFile_ = dlg.selectedFiles().constFirst();
            ui->Picpath->setText(dialogFile_);
        }
        // After Cancel, the file chosen before is previewed again.
        if (!dialogFile_.isEmpty())
            preview(dialogFile_);
    });
}

void TFrm_BJSet::Cb1Click() {
    ui->Flag->setVisible(ui->Cb1->isChecked());
    // The live home page follows the box at once, before anything is saved.
    workspace_.showHomeTitle(ui->Cb1->isChecked());
}

void TFrm_BJSet::BtnOKClick() {
    ui::guarded(this, [this] {
        const QString path = ui->Picpath->text();
        if (path.isEmpty()) {
            ui::notice(QStringLiteral("请选择背景图片，再进行保存操作 ！"));
            return;
        }
        // A file that has disappeared meanwhile is passed over without a word.
        if (!QFileInfo(path).isFile())
            return;
        // Stored, it would leave the home page without its picture at every start.
        if (readPicture(path).isNull()) {
            ui::warning(QStringLiteral("文件“%1”不是可以读取的图片，请重新选择背景图片。").arg(path));
            return;
        }
        // The path is stored together with the title switch, and the workspace shows the picture
        // only after it has been stored.
        core::saveHomePicture(session_.db(), path, ui->Cb1->isChecked());
        workspace_.setHomePicture(path);
        ui::plain(QStringLiteral("背景图片设置成功"));
    });
}

void TFrm_BJSet::BtnExitClick() {
    reject();
}

} // namespace settings
