#include "ui/FileDialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace ui {

namespace {

// The file list as the dialog's own model gives it, its modified times rewritten.
class FileTimes : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == kModifiedColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QDateTime modified = files->lastModified(mapToSource(index));
                return modified.isValid() ? modified.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
            }
        return QIdentityProxyModel::data(index, role);
    }

    static constexpr int kModifiedColumn = 3; // name, size, type, modified
};

} // namespace

void prepareFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FileTimes(&dialog));
    // The size and the time shown whole: their columns were sized for the locale's shorter forms.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        for (int column : {1, FileTimes::kModifiedColumn})
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

} // namespace ui
