#pragma once

#include "queries/ShiftStore.h"
#include "shell/Subsystems.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;

namespace core {
class Session;
}
namespace ui {
class RecordModel;
}

namespace queries {

// 交班记录查询: the closed shifts ending within a range of days, newest first, of every operator
// (an operator holding right 1) or of the logged-in one; exported as shown.
class TFrm_ShiftPage : public shell::PageContent {
    Q_OBJECT
public:
    explicit TFrm_ShiftPage(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_ShiftPage() override;

    void activate() override;

private:
    void BtnShiftQueryClick();
    void BtnShiftExportClick();

    core::Session& session_;
    std::optional<ShiftSearch> shown_;
    QComboBox* operator_;
    QDateEdit* from_;
    QDateEdit* to_;
    QTableView* grid_;
    ui::RecordModel* model_;
    QLabel* count_;
};

} // namespace queries
