#include "settings/FolderPicker.h"

#include "ui/DialogButtons.h"
#include "ui/Modal.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

namespace settings {

FolderPicker::FolderPicker(const QString& root, const QString& preselected, QWidget* parent)
    : QDialog(parent)
    , root_(root.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : root) {
    setWindowTitle(QStringLiteral("选择路径"));
    resize(420, 420);
    auto* layout = new QVBoxLayout(this);
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(root_);
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("FolderTree"));
    tree_->setModel(model_);
    // Folders above the root are out of reach.
    tree_->setRootIndex(model_->index(root_));
    for (int c = 1; c < model_->columnCount(); ++c)
        tree_->hideColumn(c);
    tree_->header()->hide();
    layout->addWidget(tree_);
    layout->addWidget(ui::okCancelButtons(this));
    if (!preselected.isEmpty())
        selectFolder(preselected);
}

bool FolderPicker::selectFolder(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QString rootClean = QDir::cleanPath(QDir(root_).absolutePath());
    if (!QDir(clean).exists() || !(clean == rootClean || clean.startsWith(rootClean + QLatin1Char('/'))))
        return false;
    tree_->setCurrentIndex(model_->index(clean));
    return true;
}

QString FolderPicker::selectedFolder() const {
    const QModelIndex current = tree_->currentIndex();
    return current.isValid() ? model_->filePath(current) : root_;
}

QString pickFolder(const QString& root, const QString& preselected, QWidget* parent) {
    FolderPicker picker(root, preselected, parent);
    if (ui::execModal(picker) != QDialog::Accepted)
        return QString();
    return picker.selectedFolder();
}

} // namespace settings
