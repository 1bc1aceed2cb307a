#include "ui/EditableList.h"

#include "ui/RecordModel.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace ui {

EditableList::EditableList(QTableView* grid, RecordModel* model, QWidget* group, QString keyField)
    : QObject(grid)
    , grid_(grid)
    , model_(model)
    , group_(group)
    , keyField_(std::move(keyField)) {
    group_->hide();
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &EditableList::currentChanged);
    updateEnabled();
}

void EditableList::setRowButtons(QList<QWidget*> buttons) {
    rowButtons_.clear();
    for (QWidget* b : buttons)
        rowButtons_ << b;
    updateEnabled();
}

void EditableList::setBrowseOnly(QList<QWidget*> widgets) {
    browseOnly_.clear();
    for (QWidget* w : widgets)
        browseOnly_ << w;
    updateEnabled();
}

void EditableList::reload(std::unique_ptr<core::ListSource> rows, const QVariant& selectKey) {
    model_->setSource(std::move(rows));
    int row = selectKey.isValid() ? model_->findRow(keyField_, selectKey) : 0;
    if (row < 0)
        row = 0;
    if (model_->rowCount() > 0)
        showRow(grid_, model_->index(row, 0));
    updateEnabled();
    emit currentChanged();
}

int EditableList::currentRow() const {
    if (model_->rowCount() == 0)
        return -1;
    const int row = grid_->currentIndex().row();
    return row >= 0 && row < model_->rowCount() ? row : 0;
}

QVariant EditableList::current(const QString& field) const {
    const int row = currentRow();
    return row < 0 ? QVariant() : model_->fieldValue(row, field);
}

void EditableList::beginNew() {
    editingKey_ = QVariant();
    enterMode(Mode::New);
}

void EditableList::beginEdit() {
    if (currentRow() < 0)
        return;
    editingKey_ = currentKey();
    enterMode(Mode::Edit);
}

void EditableList::finish() {
    mode_ = Mode::Browse;
    group_->hide();
    updateEnabled();
}

void EditableList::enterMode(Mode mode) {
    mode_ = mode;
    group_->show();
    updateEnabled();
}

void EditableList::updateEnabled() {
    const bool browsing = mode_ == Mode::Browse;
    const bool rowButtons = browsing && model_->isOpen() && model_->rowCount() > 0;
    for (const QPointer<QWidget>& b : rowButtons_)
        if (b)
            b->setEnabled(rowButtons);
    for (const QPointer<QWidget>& w : browseOnly_)
        if (w)
            w->setEnabled(browsing);
}

} // namespace ui
