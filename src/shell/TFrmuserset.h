#pragma once

#include "core/OperatorStore.h"

#include <QDialog>
#include <QVector>
#include <memory>

class QCheckBox;

namespace Ui {
class TFrmuserset;
}
namespace ui {
class EditableList;
class RecordModel;
} // namespace ui

namespace core {
class Database;
}

namespace shell {

// Operators and their 61 permission flags. Operator 001 is the built-in administrator.
class TFrmuserset : public QDialog {
    Q_OBJECT
public:
    // loggedIn: the row key of the logged-in operator, whose kind decides what the dialog offers.
    TFrmuserset(core::Database& db, core::OperatorKey loggedIn, QWidget* parent = nullptr);
    ~TFrmuserset() override;

    // Reads the logged-in operator and the list; false (after the error box) when that fails.
    // An operator whose row is gone is treated as having no rights at all.
    bool load();

    QCheckBox* permissionBox(int id) const { return rights_.at(id - 1); }

private slots:
    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void CbShowPassClick();
    void LvUserChange();

private:
    void buildPermissionBox();
    void reload(const QVariant& selectKey = {});
    // The operator of the list's current row as stored now; none when the list is empty or the
    // row was deleted meanwhile.
    std::optional<core::StoredOperator> currentOperator() const;
    void showEditPanel(bool adding);
    void hideEditPanel();
    core::OperatorFields readFields() const;

    const std::unique_ptr<Ui::TFrmuserset> ui;
    core::Database& db_;
    core::OperatorKey loggedIn_;
    bool administrator_ = false; // the logged-in operator's row says 管理员
    QString loggedInNumber_;     // as stored now, not as typed at login
    ui::RecordModel* model_;
    ui::EditableList* list_;
    QVector<QCheckBox*> rights_;
};

} // namespace shell
