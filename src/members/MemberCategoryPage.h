#pragma once

#include "members/MemberStore.h"

#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class MemberCategoryPage;
}
namespace ui {
class EditableList;
class RecordModel;
} // namespace ui
namespace core {
class Database;
}

namespace members {

// The member categories page of the member form: list, new, edit, delete, with the rate rules.
class MemberCategoryPage : public QWidget {
    Q_OBJECT
public:
    MemberCategoryPage(core::Database& db, std::function<bool(int)> permitted, QWidget* parent = nullptr);
    ~MemberCategoryPage() override;

private slots:
    void BtnAdd_FLClick();
    void BtnEdit_FLClick();
    void BtnDel_FLClick();
    void BtnRefresh_FLClick();
    void BtnSave_FLClick();

private:
    void reload(const QVariant& selectKey = {});
    // The category of the current row as stored now; none when the list is empty or the row was
    // deleted meanwhile.
    std::optional<MemberCategory> currentCategory() const;
    void showGroup(bool adding);

    const std::unique_ptr<Ui::MemberCategoryPage> ui;
    core::Database& db_;
    std::function<bool(int)> permitted_;
    ui::RecordModel* model_;
    ui::EditableList* list_;
};

} // namespace members
