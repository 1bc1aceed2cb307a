#pragma once

#include "core/ListSource.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <memory>

class QAbstractButton;
class QTableView;
class QWidget;

namespace ui {

class RecordModel;

// A list with a hidden edit group, as the in-page editors (operators, member and goods
// categories, goods, guides, events) have it: the current row, the group shown in mode new or
// edit, reload and reselect by key, and the buttons that work on the current row enabled
// exactly while the list is open, browsing (the group hidden) and not empty.
class EditableList : public QObject {
    Q_OBJECT
public:
    enum class Mode { Browse, New, Edit };

    // keyField names the column that identifies a row across reloads (a row key).
    EditableList(QTableView* grid, RecordModel* model, QWidget* group,
                 QString keyField = QStringLiteral("RowKey"));

    // Buttons that act on the current row (edit, delete, export).
    void setRowButtons(QList<QWidget*> buttons);
    // Widgets that only work while browsing (the list itself, the add button).
    void setBrowseOnly(QList<QWidget*> widgets);
    // The group's cancel button; it and Esc within the group leave the group without saving.
    void setCancelButton(QAbstractButton* button);
    // The row buttons stay usable while the group is open, as long as the list holds a row:
    // editing another row replaces the group's contents.
    void keepRowButtonsWhileEditing();

    // Shows a newly opened list and makes the row with this key current, else the first one.
    void reload(std::unique_ptr<core::ListSource> rows, const QVariant& selectKey = {});

    int currentRow() const; // -1 when the list is empty
    QVariant current(const QString& field) const;
    QVariant currentKey() const { return current(keyField_); }

    Mode mode() const { return mode_; }
    // The key of the row being edited (mode Edit), read when the edit began.
    QVariant editingKey() const { return editingKey_; }
    void beginNew();
    void beginEdit(); // edits the current row; nothing happens when the list is empty
    void finish();    // back to browsing, the group hidden
    void cancel();    // back to browsing without saving, the focus on the list

signals:
    void currentChanged();
    void cancelled();

private:
    void enterMode(Mode mode);
    void updateEnabled();

    QTableView* grid_;
    RecordModel* model_;
    QWidget* group_;
    QString keyField_;
    QList<QPointer<QWidget>> rowButtons_;
    QList<QPointer<QWidget>> browseOnly_;
    Mode mode_ = Mode::Browse;
    bool rowButtonsWhileEditing_ = false;
    QVariant editingKey_;
};

} // namespace ui
