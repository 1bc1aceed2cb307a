/*
 * Declares the operator dialog. It opens with the database and the logged-in operator's name and
 * number, and its slots are driven by the buttons and the list's row changes.
 */
#pragma once

#include <QDialog>
#include <QVector>
#include <memory>

class QCheckBox;

namespace Ui {
class TFrmuserset;
}
namespace ui {
class RecordModel;
}

namespace core {

class Database;

// Operators and their 61 permission flags. Operator 001 is the built-in administrator.
class TFrmuserset : public QDialog {
    Q_OBJECT
public:
    TFrmuserset(Database& db, const QString& loggedInUser, const QString& loggedInNumber,
                QWidget* parent = nullptr);
    ~TFrmuserset() override;

    // id is 1-based: permission 1 is rights_[0].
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
    enum class Mode { Browse, Add, Edit };

    void buildPermissionBox();
    void reload(const QString& selectNumber = QString());
    int currentRow() const;
    QString currentText(const QString& field) const;
    void showEditPanel(Mode mode);
    void hideEditPanel();

    const std::unique_ptr<Ui::TFrmuserset> ui;
    Database& db_;
    QString loggedInUser_;
    QString loggedInNumber_;
    // Set once in the constructor from the logged-in operator's 类别.
    bool ordinaryUser_ = false;
    ui::RecordModel* model_;
    QVector<QCheckBox*> rights_;
    Mode mode_ = Mode::Browse;
    // RowKey of the row being edited, bound as :id by the update in save.
    qlonglong editingRowId_ = -1;
};

} // namespace core
