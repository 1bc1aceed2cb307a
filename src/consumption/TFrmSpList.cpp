/*
 * A modal goods picker for the cart sale. The constructor loads a text search index of all goods,
 * fills the category box and shows every item. After that, each change to the search text swaps
 * the list for the goods whose keys the index matches. A category choice or the list-all button
 * replaces the list and forgets the last search text. Enter or a double click accepts the dialog.
 * pickGoods then reads the current row's goods item back by its RowKey.
 */
#include "consumption/TFrmSpList.h"

#include "consumption/SaleColumns.h"
#include "ui/ErrorBox.h"
#include "ui/Modal.h"
#include "ui/RecordModel.h"
#include "ui_TFrmSpList.h"

#include <QKeyEvent>

namespace consumption {

namespace {
// Always item 0 of the category box; SpFLChange treats index 0 as every category.
const QString kAllGoods = QStringLiteral("所有商品");
}

TFrmSpList::TFrmSpList(core::Database& db, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmSpList>())
    , db_(db)
    , model_(new ui::RecordModel(goodsPickerColumns(), this)) {
    ui->setupUi(this);
    // Fixes the dialog at the size the form was designed with.
    setFixedSize(size());
    ui::bindGrid(ui->DbGSpb, model_);
    ui->SpEdt1->installEventFilter(this);
    ui->DbGSpb->installEventFilter(this);
    // Typing with an input method commits text without a key release of its own.
    connect(ui->SpEdt1, &QLineEdit::textEdited, this, &TFrmSpList::SpEdt1KeyUp);
    connect(ui->DbGSpb, &QTableView::doubleClicked, this, &TFrmSpList::DbGSpbDblClick);
    connect(ui->BtnListAllSp, &QPushButton::clicked, this, &TFrmSpList::BtnListAllSpClick);
    connect(ui->BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    ui::guarded(this, [this] {
        // The index is built once per dialog from every goods item's search text. Later searches
        // only query it and read the matching keys.
        index_.load([this](const auto& visit) { forEachGoodsSearchText(db_, visit); });
        ui->SpFL->addItem(kAllGoods);
        ui->SpFL->addItems(goodsCategories(db_));
        ui->SpFL->setCurrentIndex(0);
        showList(allGoods(db_));
    });
    // Connected only after the box is filled and set, so filling it does not run SpFLChange and
    // load the list a second time.
    connect(ui->SpFL, &QComboBox::currentIndexChanged, this, &TFrmSpList::SpFLChange);
    ui->SpEdt1->setFocus();
}

TFrmSpList::~TFrmSpList() = default;

std::optional<SaleGoods> TFrmSpList::chosenGoods() const {
    if (model_->rowCount() == 0)
        return std::nullopt;
    // With no current index the row is -1, so the first row is taken instead.
    const int row = std::max(0, ui->DbGSpb->currentIndex().row());
    // The item is read again by key, so an item deleted since the list was shown yields none.
    return saleGoodsByKey(db_, model_->fieldValue(row, QStringLiteral("RowKey")).toLongLong());
}

void TFrmSpList::showList(std::unique_ptr<core::ListSource> list) {
    model_->setSource(std::move(list));
    dsSpDataChange();
}

void TFrmSpList::dsSpDataChange() {
    // Selecting the first row lets Enter or OK choose it without moving.
    if (model_->rowCount() > 0)
        ui->DbGSpb->setCurrentIndex(model_->index(0, 0));
    ui->ListRec->setText(QStringLiteral("列表中共有记录：%1条").arg(model_->totalRows()));
}

bool TFrmSpList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->SpEdt1) {
        if (event->type() == QEvent::KeyRelease) {
            SpEdt1KeyUp();
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && model_->rowCount() > 0) {
            ui->DbGSpb->setFocus();
            return true;
        }
    } else if (watched == ui->DbGSpb && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmSpList::SpEdt1KeyUp() {
    // Both a key release and an input method's commit call this: search once per change.
    const QString text = ui->SpEdt1->text();
    // If the text is unchanged since the last list, the search is skipped.
    if (text == shownFor_)
        return;
    ui::guarded(this, [this, &text] {
        showList(goodsByKey(db_, index_.matching(text)));
        // shownFor_ is set only after the list loaded, so a search that failed runs again on the
        // next key.
        shownFor_ = text;
    });
}

void TFrmSpList::SpFLChange(int index) {
    ui::guarded(this, [this, index] {
        showList(index <= 0 ? allGoods(db_) : goodsOfCategory(db_, ui->SpFL->itemText(index)));
        // Clearing shownFor_ makes the next keystroke search even if its text equals the earlier
        // search.
        shownFor_.clear();
    });
}

void TFrmSpList::BtnListAllSpClick() {
    ui::guarded(this, [this] {
        showList(allGoods(db_));
        shownFor_.clear();
    });
}

void TFrmSpList::DbGSpbDblClick() {
    accept();
}

std::optional<SaleGoods> pickGoods(core::Database& db, QWidget* parent, QPoint at) {
    TFrmSpList picker(db, parent);
    // The caller's point places the dialog, which has a fixed size.
    picker.move(at);
    if (ui::execModal(picker) != QDialog::Accepted)
        return std::nullopt;
    // Read after the dialog closes but before it is destroyed, while its model still holds the
    // rows.
    return picker.chosenGoods();
}

} // namespace consumption
