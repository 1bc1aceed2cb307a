/*
 * Keeps a table, its model and a hidden edit group in step. mode_ moves between Browse, New and
 * Edit through beginNew, beginEdit, finish and cancel, and each change of mode, buttons or rows
 * ends in updateEnabled, which enables or disables the registered widgets. reload swaps in new
 * rows, reselects by key and closes an edit whose row has vanished. Widgets are held through
 * QPointer, so ones destroyed meanwhile are skipped.
 */
#include "ui/EditableList.h"

#include "ui/RecordModel.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QShortcut>
#include <QTableView>

namespace ui {

EditableList::EditableList(QTableView* grid, RecordModel* model, QWidget* group, QString keyField)
    : QObject(grid)
    , grid_(grid)
    , model_(model)
    , group_(group)
    , keyField_(std::move(keyField)) {
    group_->hide();
    // The grid needs its model set before this, because its selection model is used here.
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

void EditableList::setCancelButton(QAbstractButton* button) {
    connect(button, &QAbstractButton::clicked, this, &EditableList::cancel);
    // Esc belongs to the group while the focus is in it; elsewhere it is the window's own.
    auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), group_);
    leave->setContext(Qt::WidgetWithChildrenShortcut);
    connect(leave, &QShortcut::activated, this, &EditableList::cancel);
}

void EditableList::keepRowButtonsWhileEditing() {
    rowButtonsWhileEditing_ = true;
    updateEnabled();
}

void EditableList::reload(std::unique_ptr<core::ListSource> rows, const QVariant& selectKey) {
    model_->setSource(std::move(rows));
    // A key that is not found, or no key given, falls back to the first row; reselecting a key
    // whose row was deleted makes row 0 current.
    int row = selectKey.isValid() ? model_->findRow(keyField_, selectKey) : 0;
    if (row < 0)
        row = 0;
    if (model_->rowCount() > 0)
        showRow(grid_, model_->index(row, 0));
    // Where a row can be deleted while the group edits it: when the edited row is gone (deleted
    // here or at another till), nothing is left to save.
    if (rowButtonsWhileEditing_ && mode_ == Mode::Edit && model_->findRow(keyField_, editingKey_) < 0)
        finish();
    updateEnabled();
    // currentChanged is emitted even when the current row stayed the same, so listeners refresh
    // after every reload.
    emit currentChanged();
}

int EditableList::currentRow() const {
    if (model_->rowCount() == 0)
        return -1;
    const int row = grid_->currentIndex().row();
    // No current index counts as row 0, matching what reload selects by default.
    return row >= 0 && row < model_->rowCount() ? row : 0;
}

QVariant EditableList::current(const QString& field) const {
    const int row = currentRow();
    return row < 0 ? QVariant() : model_->fieldValue(row, field);
}

void EditableList::beginNew() {
    // A new record has no key yet.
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

void EditableList::cancel() {
    // Cancelling while browsing emits nothing.
    if (mode_ == Mode::Browse)
        return;
    finish();
    grid_->setFocus();
    emit cancelled();
}

void EditableList::enterMode(Mode mode) {
    mode_ = mode;
    group_->show();
    updateEnabled();
}

void EditableList::updateEnabled() {
    const bool browsing = mode_ == Mode::Browse;
    // Example: in Edit mode without keepRowButtonsWhileEditing the row buttons are off even with
    // rows present; browse-only widgets follow browsing alone.
    const bool rowButtons =
        (browsing || rowButtonsWhileEditing_) && model_->isOpen() && model_->rowCount() > 0;
    for (const QPointer<QWidget>& b : rowButtons_)
        if (b)
            b->setEnabled(rowButtons);
    for (const QPointer<QWidget>& w : browseOnly_)
        if (w)
            w->setEnabled(browsing);
}

} // namespace ui
