#pragma once

#include "goods/GoodsStore.h"
#include "shell/Subsystems.h"

#include <QVariant>
#include <memory>

namespace Ui {
class TFrm_GoodsPage;
}
namespace core {
class Session;
}

namespace ui {
class EditableList;
class RecordModel;
} // namespace ui
namespace core {
class Database;
}

namespace goods {

class GoodsCategoryPage;

// The goods page of the main window: the goods categories on one inner page, the goods list with
// its search and edit group on the other.
class TFrm_GoodsPage : public shell::PageContent {
    Q_OBJECT
public:
    explicit TFrm_GoodsPage(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_GoodsPage() override;

    // The menu entry: the goods inner page, reset, then every goods item listed.
    void activate() override;

private slots:
    void Tbs2Show();
    void btnListAll_SpClick();
    void Btn_SpcxClick();
    void Btn_SpszClick();
    void BtnAdd_SpClick();
    void BtnEdit_SpClick();
    void BtnDel_SpClick();
    void BtnSave_SpClick();
    void btbtn1Click();
    void BtnDc_SpClick();
    void BtnSetFLClick();
    void dsSpDataChange();

private:
    // The last list shown, so that a save or deletion shows the same list again.
    struct ShownList {
        bool all = true;
        int column = 0;
        QString text;
    };

    core::Database& db();
    void PgSpChange(int index);
    std::unique_ptr<core::ListSource> shownRows();
    void showList(const QVariant& selectKey);
    // Reads the entries in the order they are checked; false after showing the first failure.
    bool readFields(GoodsFields& goods);

    const std::unique_ptr<Ui::TFrm_GoodsPage> ui;
    core::Session& session_;
    ui::RecordModel* model_;
    ui::EditableList* list_;
    GoodsCategoryPage* categories_;
    ShownList shown_;
    QString Spbm; // the edited item's code as loaded
};

} // namespace goods
