#pragma once

#include "queries/StatementStore.h"

#include <QDialog>
#include <optional>

class QCheckBox;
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

// 会员对账单: a member's operations, oldest first, with the figures after each, over all days or
// a range; the totals of the lines shown; a check line that the figures end where the card
// stands. Export to a workbook.
class TFrm_Statement : public QDialog {
    Q_OBJECT
public:
    TFrm_Statement(core::Session& session, const QString& card, QWidget* parent = nullptr);
    ~TFrm_Statement() override;

    // Reads the statement; false (after telling) when the member is gone.
    bool load();

private:
    void BtnQueryClick();
    void BtnExportClick();
    void BtnPrintClick();
    void CbAllClick();
    void showStatement(const Statement& statement);

    core::Session& session_;
    QString card_;
    std::optional<Statement> shown_;
    QCheckBox* all_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLabel* member_;
    QLabel* opening_;
    QTableView* grid_;
    ui::RecordModel* model_;
    QLabel* totals_;
    QLabel* check_;
};

} // namespace queries
