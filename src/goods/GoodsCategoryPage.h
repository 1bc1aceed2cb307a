#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class GoodsCategoryPage;
}
namespace ui {
class EditableList;
class RecordModel;
} // namespace ui
namespace core {
class Database;
}

namespace goods {

// The goods categories page of the goods page: list, new, edit and delete, names kept unique.
class GoodsCategoryPage : public QWidget {
    Q_OBJECT
public:
    // permitted asks the logged-in operator's permission and shows the refusal itself.
    GoodsCategoryPage(core::Database& db, std::function<bool(int)> permitted, QWidget* parent = nullptr);
    ~GoodsCategoryPage() override;

    // The page was shown: the edit group is hidden and the list read again.
    void Tbs1Show();

private slots:
    void BtnListSpFLClick();
    void BtnAdd_SpFLClick();
    void BtnEdit_SPFLClick();
    void Btndel_SPFLClick();
    void BtnSave_SpFLClick();

private:
    void reload(const QVariant& selectKey = {});

    const std::unique_ptr<Ui::GoodsCategoryPage> ui;
    core::Database& db_;
    std::function<bool(int)> permitted_;
    ui::RecordModel* model_;
    ui::EditableList* list_;
};

} // namespace goods
