#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QTableView;

namespace core {
class Session;
}
namespace ui {
class RecordModel;
}

namespace settings {

struct AuditFilter;

// 操作日志: who changed what and when, newest first, filtered by days, operator and kind, read a
// page at a time; the current row's fields before and after below the list. Export to a workbook.
// Read only: nothing here changes or removes a row of the log.
class TFrm_AuditLog : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_AuditLog(core::Session& session, QWidget* parent = nullptr);
    ~TFrm_AuditLog() override;

    // Fills the operator choice and lists the last days; false (after telling) when it cannot.
    bool load();

private:
    void BtnQueryClick();
    void BtnExportClick();
    void showCurrent();
    AuditFilter filter() const;

    core::Session& session_;
    QDateEdit* from_;
    QDateEdit* to_;
    QComboBox* operator_;
    QComboBox* kind_;
    QTableView* grid_;
    ui::RecordModel* model_;
    QLabel* count_;
    QPlainTextEdit* before_;
    QPlainTextEdit* after_;
};

} // namespace settings
