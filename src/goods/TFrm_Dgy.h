#pragma once

#include "goods/GuideStore.h"

#include <QDialog>
#include <QVariant>
#include <functional>
#include <memory>

namespace Ui {
class TFrm_Dgy;
}
namespace ui {
class EditableList;
class RecordModel;
} // namespace ui
namespace core {
class Database;
}

namespace goods {

// The shopping guides: list, new, edit and delete, with the commission rate stepped by its
// spin buttons.
class TFrm_Dgy : public QDialog {
    Q_OBJECT
public:
    // permitted asks the logged-in operator's permission and shows the refusal itself.
    TFrm_Dgy(core::Database& db, std::function<bool(int)> permitted, QWidget* parent = nullptr);
    ~TFrm_Dgy() override;

    // Lists the guides; false (after the error box) when they cannot be read.
    bool load();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void BtnListAllDgRecClick();
    void BtnAdd_DgClick();
    void BtnEdit_DgClick();
    void Btndel_DgClick();
    void BtnSave_DgClick();
    void btnUp1UpClick();
    void btnUp1DownClick();
    void btbtnBtnExitClick();

private:
    void reload(const QVariant& selectKey = {});
    void stepRate(bool up);
    // Reads the entries in the order they are checked; false after showing the first failure.
    bool readFields(GuideFields& guide);

    const std::unique_ptr<Ui::TFrm_Dgy> ui;
    core::Database& db_;
    std::function<bool(int)> permitted_;
    ui::RecordModel* model_;
    ui::EditableList* list_;
};

} // namespace goods
