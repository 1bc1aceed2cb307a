/*
 * Lists goods categories and adds, renames and deletes them. An EditableList over the grid and its
 * RecordModel holds the list's mode and its current and edited keys. Add and edit set that mode
 * and fill FLmc, and save writes through the goods store functions, ends the mode and reloads with
 * the saved key selected. Each action first asks permitted_ with its own permission id. Edit and
 * delete read the stored name by key, and reload instead when the row is gone.
 */
#include "goods/GoodsCategoryPage.h"

#include "goods/GoodsColumns.h"
#include "goods/GoodsStore.h"
#include "ui/EditableList.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"
#include "ui_GoodsCategoryPage.h"

namespace goods {

GoodsCategoryPage::GoodsCategoryPage(core::Database& db, std::function<bool(int)> permitted, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::GoodsCategoryPage>())
    , db_(db)
    , permitted_(std::move(permitted))
    , model_(new ui::RecordModel(goodsCategoryColumns(), this)) {
    ui->setupUi(this);
    ui::bindGrid(ui->DBG4, model_);
    list_ = new ui::EditableList(ui->DBG4, model_, ui->GBx1);
    list_->setRowButtons({ui->BtnEdit_SPFL, ui->Btndel_SPFL});
    list_->setCancelButton(ui->BtnCancel_SpFL);
    list_->keepRowButtonsWhileEditing();

    // Enter moves on to the save button, where Enter saves.
    ui::installEnterToNext(ui->FLmc);

    connect(ui->BtnListSpFL, &QPushButton::clicked, this, &GoodsCategoryPage::BtnListSpFLClick);
    connect(ui->BtnAdd_SpFL, &QPushButton::clicked, this, &GoodsCategoryPage::BtnAdd_SpFLClick);
    connect(ui->BtnEdit_SPFL, &QPushButton::clicked, this, &GoodsCategoryPage::BtnEdit_SPFLClick);
    connect(ui->DBG4, &QTableView::doubleClicked, this, &GoodsCategoryPage::BtnEdit_SPFLClick);
    connect(ui->Btndel_SPFL, &QPushButton::clicked, this, &GoodsCategoryPage::Btndel_SPFLClick);
    connect(ui->BtnSave_SpFL, &QPushButton::clicked, this, &GoodsCategoryPage::BtnSave_SpFLClick);
}

GoodsCategoryPage::~GoodsCategoryPage() = default;

void GoodsCategoryPage::reload(const QVariant& selectKey) {
    list_->reload(categoryList(db_), selectKey);
}

void GoodsCategoryPage::Tbs1Show() {
    ui::guarded(this, [this] {
        // Any pending new or edit is ended before the list is read again.
        list_->finish();
        reload();
    });
}

void GoodsCategoryPage::BtnListSpFLClick() {
    // Reads the list again, keeping the current row's key selected.
    ui::guarded(this, [this] { reload(list_->currentKey()); });
}

void GoodsCategoryPage::BtnAdd_SpFLClick() {
    ui::guarded(this, [this] {
        if (!permitted_(34))
            return;
        ui->GBx1->setTitle(QStringLiteral("新建分类:"));
        ui->BtnSave_SpFL->setText(QStringLiteral("新建分类(&S)"));
        list_->beginNew();
        ui->FLmc->clear();
        ui->FLmc->setFocus();
    });
}

void GoodsCategoryPage::BtnEdit_SPFLClick() {
    ui::guarded(this, [this] {
        if (list_->currentRow() < 0)
            return;
        if (!permitted_(35))
            return;
        // The name comes from the table, not the grid, so the edit starts from the stored value.
        const std::optional<QString> name = findCategoryName(db_, list_->currentKey().toLongLong());
        if (!name) {
            // Deleted at another till: the list shows what is there now.
            reload();
            return;
        }
        ui->GBx1->setTitle(QStringLiteral("修改分类："));
        ui->FLmc->setText(*name);
        ui->BtnSave_SpFL->setText(QStringLiteral("修改分类(&S)"));
        list_->beginEdit();
        ui->FLmc->setFocus();
    });
}

void GoodsCategoryPage::Btndel_SPFLClick() {
    ui::guarded(this, [this] {
        if (list_->currentRow() < 0)
            return;
        if (!permitted_(36))
            return;
        const std::optional<QString> name = findCategoryName(db_, list_->currentKey().toLongLong());
        if (!name) {
            reload();
            return;
        }
        if (!ui::askDestructive(QStringLiteral("询问"),
                                QStringLiteral("确实要删除商品分类【") + *name + QStringLiteral("】吗？ ")))
            return;
        // After the delete, the list reloads without a key to select.
        deleteCategory(db_, list_->currentKey().toLongLong());
        reload();
        ui::notice(QStringLiteral("删除成功 ！"));
    });
}

void GoodsCategoryPage::BtnSave_SpFLClick() {
    ui::guarded(this, [this] {
        // Save does nothing outside new or edit, for example when the button is reached with no
        // edit open.
        if (list_->mode() == ui::EditableList::Mode::Browse)
            return;
        // Goods carry the name as chosen from the list: blanks around it would only tell two
        // equal-looking categories apart.
        const QString name = ui->FLmc->text().trimmed();
        if (name.isEmpty()) {
            ui::warning(QStringLiteral("分类名称不能为空。"));
            ui->FLmc->setFocus();
            return;
        }
        const bool adding = list_->mode() == ui::EditableList::Mode::New;
        // Set to -1 when adding. It is passed to categoryNameTaken as the key to leave out of the
        // name check, so an edit may keep its own name.
        const qlonglong editing = adding ? -1 : list_->editingKey().toLongLong();
        // Two categories of one name could not be told apart in the goods form's list.
        if (categoryNameTaken(db_, name, editing)) {
            ui::warning(QStringLiteral("商品分类名称【") + name +
                        QStringLiteral("】已经存在，请输入新的分类名称。"));
            ui->FLmc->setFocus();
            return;
        }
        // After an insert this holds the new row's key, so the reload below selects the category
        // just saved.
        qlonglong saved = editing;
        if (adding)
            saved = insertCategory(db_, name);
        else
            updateCategory(db_, editing, name);
        list_->finish();
        reload(saved);
        ui::notice(QStringLiteral("商品分类名称【") + name + QStringLiteral("】") +
                   (adding ? QStringLiteral("新建") : QStringLiteral("修改")) + QStringLiteral("成功 ！"));
    });
}

} // namespace goods
