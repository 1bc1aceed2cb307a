#pragma once

#include <QDialog>

class QFileSystemModel;
class QTreeView;

namespace settings {

// Chooses a folder of the file system. When given a root, only that folder and the folders below
// it can be chosen; the preselected folder is selected when it exists.
class FolderPicker : public QDialog {
    Q_OBJECT
public:
    FolderPicker(const QString& root, const QString& preselected, QWidget* parent = nullptr);

    // The folder chosen: the selected one, or the root when none is selected.
    QString selectedFolder() const;
    QString rootFolder() const { return root_; }
    // Selects a folder below the root; false when it is not one.
    bool selectFolder(const QString& path);

private:
    QString root_;
    QFileSystemModel* model_ = nullptr;
    QTreeView* tree_ = nullptr;
};

// Runs the picker titled "选择路径"; an empty text when no folder was chosen.
QString pickFolder(const QString& root, const QString& preselected, QWidget* parent);

} // namespace settings
