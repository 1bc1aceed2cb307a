#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QTreeView;

namespace settings {

// Whether path is folder or a folder below it (links followed, so that another name of the same
// folder counts).
bool isInsideFolder(const QString& path, const QString& folder);

// The warning for a backup folder inside the application folder: what is kept there goes when the
// program is removed or installed again. Empty for any other folder.
QString backupFolderWarning(const QString& folder);

// Chooses a folder anywhere in the file system, another disk included (a USB stick is where a
// shop keeps its backups). It opens on the start folder, shown itself with what it holds (an
// empty folder is still a row to choose), or on the preselected folder when that exists; the
// places list jumps to the backup folder, the home folder and the disks mounted now. A subfolder
// can be made in the folder selected. While the folder selected is inside the application folder,
// the warning of backupFolderWarning stands under the tree.
class FolderPicker : public QDialog {
    Q_OBJECT
public:
    FolderPicker(const QString& start, const QString& preselected, QWidget* parent = nullptr);

    // The folder chosen: the one selected, the start folder when none is.
    QString selectedFolder() const;
    QString startFolder() const { return start_; }
    // Selects an existing folder; false when there is none at path.
    bool selectFolder(const QString& path);
    // Makes the folder name in the folder selected and selects it; false (after a warning) when the
    // name is no folder name or the folder cannot be made.
    bool createSubfolder(const QString& name);

    void BtnNewFolderClick();
    void accept() override;

private:
    void showSelected();
    void goToTypedPath();

    QString start_;
    QFileSystemModel* model_ = nullptr;
    QComboBox* places_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLineEdit* path_ = nullptr;
    QLabel* warning_ = nullptr;
};

// Runs the picker titled "选择路径"; an empty text when no folder was chosen.
QString pickFolder(const QString& start, const QString& preselected, QWidget* parent);

} // namespace settings
