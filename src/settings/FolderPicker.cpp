/*
 * Lets the operator choose a backup folder anywhere in the file system, from a tree of folders, a
 * list of places or a typed path. Every way of choosing ends in selectFolder, which expands the
 * tree down to the folder and makes it the current row. showSelected then copies that row into the
 * path field and the warning label, so the tree's current index is the one state the rest of the
 * class reads. accept keeps the dialog open while the path field names a folder other than that
 * row, and pickFolder reads selectedFolder after the dialog has closed.
 */
#include "settings/FolderPicker.h"

#include "core/Settings.h"
#include "ui/DialogButtons.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace settings {

namespace {

// Makes a relative path absolute against the working directory and removes '.' and '..' parts and
// any trailing slash; for example 'backup/../data' with working directory /home/shop gives
// /home/shop/data.
QString cleanAbsolute(const QString& path) {
    return QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
}

// The path with every link resolved as far as it exists; the rest as written.
QString resolved(const QString& path) {
    const QString clean = cleanAbsolute(path);
    // canonicalFilePath is empty for a path that does not exist, and the cleaned path is then the
    // result.
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    return canonical.isEmpty() ? clean : canonical;
}

// Disks a shop plugs in: what the desktop mounts under /media or /run/media, and /mnt.
bool isPluggedDisk(const QStorageInfo& volume) {
    // Only volumes that are valid and ready at this moment count, and the test is on the mount
    // point's prefix alone, so a disk mounted anywhere else is not listed.
    const QString root = volume.rootPath();
    return volume.isValid() && volume.isReady() &&
           (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")) ||
            root.startsWith(QLatin1String("/mnt/")));
}

// A name that makes one folder in the folder selected, nothing else.
bool isFolderName(const QString& name) {
    // Refuses names that would climb out of the selected folder or name a deeper path; the caller
    // has already trimmed the spaces.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

bool isInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // Both sides are resolved first, so a link that leads to the folder counts as inside it.
    const QString p = resolved(path);
    const QString f = resolved(folder);
    // A slash is appended before the prefix test so that /srv/app does not count /srv/apple as
    // inside; a folder already ending in '/', such as the root, is used as it is, so every
    // absolute path is inside '/'.
    return p == f || p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

QString backupFolderWarning(const QString& folder) {
    // Empty unless the folder is the application folder or lies below it.
    if (!isInsideFolder(folder, core::Settings::appDir()))
        return QString();
    return QStringLiteral("注意：这个文件夹在本程序的文件夹内，删除或重新安装程序时，这里的备份会一起丢失。"
                          "请最好备份到U盘或另一块磁盘上的文件夹。");
}

FolderPicker::FolderPicker(const QString& start, const QString& preselected, QWidget* parent)
    : QDialog(parent)
    , start_(cleanAbsolute(start.isEmpty() ? QDir::homePath() : start)) {
    setWindowTitle(QStringLiteral("选择路径"));
    resize(560, 480);
    auto* layout = new QVBoxLayout(this);

    auto* placesRow = new QHBoxLayout;
    auto* placesLabel = new QLabel(QStringLiteral("位置(&P)："), this);
    places_ = new QComboBox(this);
    places_->setObjectName(QStringLiteral("CbPlaces"));
    placesLabel->setBuddy(places_);
    const QString databack = QDir(core::Settings::appDir()).filePath(QStringLiteral("databack"));
    // The backup folder is listed only when it already exists.
    if (QFileInfo(databack).isDir())
        places_->addItem(QStringLiteral("备份文件夹（在程序文件夹内）"), cleanAbsolute(databack));
    places_->addItem(QStringLiteral("主文件夹"), QDir::homePath());
    // The disks are read once, when the dialog is built; a stick plugged in later shows only when
    // the dialog is opened again.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (isPluggedDisk(volume))
            places_->addItem(QStringLiteral("U盘/移动磁盘：%1").arg(volume.displayName()), volume.rootPath());
    places_->addItem(QStringLiteral("整个文件系统（/）"), QDir::rootPath());
    placesRow->addWidget(placesLabel);
    placesRow->addWidget(places_, 1);
    layout->addLayout(placesRow);

    model_ = new QFileSystemModel(this);
    // Folders only, without files and without '.' or '..' rows; the model watches from the root,
    // so a folder on any disk can be indexed.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("FolderTree"));
    tree_->setModel(model_);
    // The whole file system, so that the start folder itself is a row even when it holds nothing,
    // and a folder on another disk can be reached.
    tree_->setRootIndex(model_->index(QDir::rootPath()));
    // Only the name column is shown.
    for (int c = 1; c < model_->columnCount(); ++c)
        tree_->hideColumn(c);
    tree_->header()->hide();
    layout->addWidget(tree_, 1);

    auto* pathRow = new QHBoxLayout;
    auto* pathLabel = new QLabel(QStringLiteral("文件夹(&F)："), this);
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("EdPath"));
    path_->setToolTip(QStringLiteral("可以直接输入文件夹的路径，按回车转到该文件夹"));
    pathLabel->setBuddy(path_);
    auto* newFolder = new QPushButton(QStringLiteral("新建文件夹(&N)…"), this);
    newFolder->setObjectName(QStringLiteral("BtnNewFolder"));
    newFolder->setAutoDefault(false);
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(newFolder);
    layout->addLayout(pathRow);

    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("LbWarning"));
    warning_->setWordWrap(true);
    warning_->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Made visible only by showSelected, while the selected folder is inside the application
    // folder.
    warning_->hide();
    layout->addWidget(warning_);
    layout->addWidget(ui::okCancelButtons(this));

    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, &FolderPicker::showSelected);
    connect(places_, &QComboBox::activated, this,
            [this](int i) { selectFolder(places_->itemData(i).toString()); });
    connect(newFolder, &QPushButton::clicked, this, &FolderPicker::BtnNewFolderClick);
    // The model reads folders in the background: once the folders on the way to the one selected
    // are read, it is brought into sight (not when the operator opens another folder).
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        // The test asks whether the selection lies inside the folder just read, that is, whether
        // that folder is on the selection's path.
        if (isInsideFolder(selectedFolder(), loaded))
            tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    ui::installEnterRuns(path_, [this] { goToTypedPath(); });

    // A preselected folder that no longer exists falls back to the start folder; if that is
    // missing too, no row is current and selectedFolder still returns start_.
    if (preselected.isEmpty() || !selectFolder(preselected))
        selectFolder(start_);
    tree_->setFocus();
}

bool FolderPicker::selectFolder(const QString& path) {
    const QString clean = cleanAbsolute(path);
    if (!QFileInfo(clean).isDir())
        return false;
    // The model gives an invalid index for a path it cannot reach.
    const QModelIndex index = model_->index(clean);
    if (!index.isValid())
        return false;
    // Each parent is expanded so the row can be seen; expanding the folder itself shows what it
    // holds.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        tree_->expand(up);
    tree_->expand(index);
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Called directly because setCurrentIndex emits currentChanged only when the row changes, and
    // the path field must show the model's form of the path even when the typed path names the row
    // already current.
    showSelected();
    return true;
}

QString FolderPicker::selectedFolder() const {
    const QModelIndex current = tree_->currentIndex();
    return current.isValid() ? model_->filePath(current) : start_;
}

void FolderPicker::showSelected() {
    const QString folder = selectedFolder();
    // Native separators for display; cleanAbsolute accepts them again when the text is read back.
    path_->setText(QDir::toNativeSeparators(folder));
    const QString warning = backupFolderWarning(folder);
    warning_->setText(warning);
    warning_->setVisible(!warning.isEmpty());
}

void FolderPicker::goToTypedPath() {
    const QString typed = path_->text().trimmed();
    if (!selectFolder(typed)) {
        // The typed text stays in the field so it can be corrected.
        ui::refuse({QStringLiteral("提示"), ui::Icon::Warning},
                   QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(typed)), path_);
        return;
    }
    tree_->setFocus();
}

bool FolderPicker::createSubfolder(const QString& typedName) {
    const QString name = typedName.trimmed();
    const QString parent = selectedFolder();
    if (!isFolderName(name))
        return ui::refuse(
            {QStringLiteral("提示"), ui::Icon::Warning},
            QStringLiteral("“%1”不能作为文件夹的名称（不能为空，也不能含有 / 或 \\）。").arg(name), tree_);
    const QString made = QDir(parent).filePath(name);
    // A folder of that name that is already there is just selected; only a missing one is made,
    // and a failing mkdir is reported.
    if (!QFileInfo(made).isDir() && !QDir(parent).mkdir(name))
        return ui::refuse({QStringLiteral("提示"), ui::Icon::Warning},
                          QStringLiteral("不能在“%1”中新建文件夹“%2”：没有写入的权限，或磁盘已满、只读。")
                              .arg(QDir::toNativeSeparators(parent), name),
                          tree_);
    selectFolder(made);
    tree_->setFocus();
    return true;
}

void FolderPicker::BtnNewFolderClick() {
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("NewFolderName"));
    ask.setWindowTitle(QStringLiteral("新建文件夹"));
    ask.setLabelText(
        QStringLiteral("在“%1”中新建文件夹，名称：").arg(QDir::toNativeSeparators(selectedFolder())));
    // Offers 备份 as the name, which the operator can overwrite; Cancel makes no folder.
    ask.setTextValue(QStringLiteral("备份"));
    ask.setOkButtonText(QStringLiteral("确定"));
    ask.setCancelButtonText(QStringLiteral("取消"));
    if (ui::execModal(ask) == QDialog::Accepted)
        createSubfolder(ask.textValue());
}

void FolderPicker::accept() {
    // What the path field shows is what is chosen: a path typed and not yet gone to is gone to
    // first, so that a folder that does not exist is never returned.
    if (cleanAbsolute(path_->text().trimmed()) != cleanAbsolute(selectedFolder())) {
        // Both sides are compared cleaned, so '/media/usb/备份/' typed over a selected
        // '/media/usb/备份' still closes. When they differ the dialog stays open even if the typed
        // folder exists: it is selected, and the operator presses OK again.
        goToTypedPath();
        return;
    }
    QDialog::accept();
}

QString pickFolder(const QString& start, const QString& preselected, QWidget* parent) {
    // The dialog lives on the stack until the function returns, so selectedFolder is read after it
    // has closed but before it is destroyed.
    FolderPicker picker(start, preselected, parent);
    if (ui::execModal(picker) != QDialog::Accepted)
        return QString();
    return picker.selectedFolder();
}

} // namespace settings
