#pragma once

#include "consumption/CartStore.h"
#include "core/TextSearchIndex.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmSpList;
}
namespace ui {
class RecordModel;
}

namespace consumption {

// The goods picker of the cart sale: narrows the goods by initials, name and code with every key
// typed, or shows one category.
class TFrmSpList : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSpList(core::Database& db, QWidget* parent = nullptr);
    ~TFrmSpList() override;

    // The current row's goods item; none when the list is empty or the item was deleted.
    std::optional<SaleGoods> chosenGoods() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void SpEdt1KeyUp();
    void SpFLChange(int index);
    void BtnListAllSpClick();
    void DbGSpbDblClick();

private:
    void showList(std::unique_ptr<core::ListSource> list);
    void dsSpDataChange();

    const std::unique_ptr<Ui::TFrmSpList> ui;
    core::Database& db_;
    ui::RecordModel* model_;
    core::TextSearchIndex index_;
    QString shownFor_; // the search text the list shows
};

// Opens the picker at the given point and returns the chosen goods item; none when the operator
// closed it without choosing or the list was empty.
std::optional<SaleGoods> pickGoods(core::Database& db, QWidget* parent, QPoint at);

} // namespace consumption
