#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrm_SpMxList;
}
namespace core {
class Database;
}
namespace ui {
class RecordModel;
}

namespace consumption {

// The goods lines of one recorded cart sale, opened from the consumption records.
class TFrm_SpMxList : public QDialog {
    Q_OBJECT
public:
    TFrm_SpMxList(core::Database& db, const QString& id, const QString& time, QWidget* parent = nullptr);
    ~TFrm_SpMxList() override;

private:
    const std::unique_ptr<Ui::TFrm_SpMxList> ui;
    ui::RecordModel* model_;
};

// Shows the lines of the cart sale with this transaction id and time, modally.
void showSaleLines(core::Database& db, const QString& id, const QString& time, QWidget* parent);

} // namespace consumption
