/*
 * Goods page of the main window, with two tabs: Tbs1 holds a GoodsCategoryPage, Tbs2 the goods
 * grid and its edit group. The grid's rows come from shownRows, which repeats whatever shown_
 * records, the whole table or the last search, so reloads after a save or delete, and exports,
 * match what was listed. Add and edit fill the edit group and switch the EditableList's mode; save
 * runs readFields, then inserts or updates through the goods store and reloads with the saved row
 * selected. Spbm keeps the code loaded for editing so readFields can tell whether it changed.
 */
#include "goods/TFrm_GoodsPage.h"

#include "core/Numbers.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "goods/GoodsCategoryPage.h"
#include "goods/GoodsColumns.h"
#include "ui/EditableList.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/NumberEntry.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_GoodsPage.h"

namespace goods {

namespace {
// How this form says no to what was typed.
const ui::BoxLook kRefusal{QStringLiteral("警告"), ui::Icon::Warning};

// Remarks longer than this are cut before saving.
constexpr int kRemarkLength = 200;

} // namespace

TFrm_GoodsPage::TFrm_GoodsPage(core::Session& session, QWidget* parent)
    : shell::PageContent(parent)
    , ui(std::make_unique<Ui::TFrm_GoodsPage>())
    , session_(session)
    , model_(new ui::RecordModel(goodsColumns(), this)) {
    ui->setupUi(this);
    model_->setObjectName(QStringLiteral("商品列表")); // the name of its exported workbook
    // The category page asks permissions through the same session as the goods buttons.
    categories_ = new GoodsCategoryPage(
        session_.db(), [this](int id) { return session_.checkPermission(id); }, ui->Tbs1);
    ui->Tbs1->layout()->addWidget(categories_);
    ui::bindGrid(ui->DbGSpb, model_);
    list_ = new ui::EditableList(ui->DbGSpb, model_, ui->GrpSp);
    list_->setRowButtons({ui->BtnEdit_Sp, ui->BtnDel_Sp, ui->BtnDc_Sp});
    list_->setBrowseOnly({ui->DbGSpb});
    list_->setCancelButton(ui->btbtn1);
    // Units longer than 50 characters cannot be typed.
    ui->SpDw->lineEdit()->setMaxLength(50);

    ui::installEnterToNext(ui->Sp_CbList);
    // Enter in the search text runs the search.
    ui::installEnterRuns(ui->SpEdt1, [this] { Btn_SpcxClick(); });
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui->SpID, ui->SpMc, ui->SpFL, ui->SpDw, ui->SpTm, ui->SpBz})
        ui::installEnterToNext(w);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->SpJJ, ui->SpSj, ui->SpKc, ui->SpKcXx})
        ui::installNumericFilter(w);
    connect(ui->PgSp, &QTabWidget::currentChanged, this, &TFrm_GoodsPage::PgSpChange);
    connect(ui->btnListAll_Sp, &QPushButton::clicked, this, &TFrm_GoodsPage::btnListAll_SpClick);
    connect(ui->Btn_Spcx, &QPushButton::clicked, this, &TFrm_GoodsPage::Btn_SpcxClick);
    connect(ui->Btn_Spsz, &QPushButton::clicked, this, &TFrm_GoodsPage::Btn_SpszClick);
    connect(ui->BtnAdd_Sp, &QPushButton::clicked, this, &TFrm_GoodsPage::BtnAdd_SpClick);
    connect(ui->BtnEdit_Sp, &QPushButton::clicked, this, &TFrm_GoodsPage::BtnEdit_SpClick);
    connect(ui->DbGSpb, &QTableView::doubleClicked, this, &TFrm_GoodsPage::BtnEdit_SpClick);
    connect(ui->BtnDel_Sp, &QPushButton::clicked, this, &TFrm_GoodsPage::BtnDel_SpClick);
    connect(ui->BtnSave_Sp, &QPushButton::clicked, this, &TFrm_GoodsPage::BtnSave_SpClick);
    connect(ui->BtnDc_Sp, &QPushButton::clicked, this, &TFrm_GoodsPage::BtnDc_SpClick);
    connect(ui->BtnSetFL, &QPushButton::clicked, this, &TFrm_GoodsPage::BtnSetFLClick);
    // The count label is refreshed whenever the list's current row changes.
    connect(list_, &ui::EditableList::currentChanged, this, &TFrm_GoodsPage::dsSpDataChange);
}

TFrm_GoodsPage::~TFrm_GoodsPage() = default;

core::Database& TFrm_GoodsPage::db() {
    return session_.db();
}

// Resets the search and shows the goods tab with the model closed, then lists afresh.
void TFrm_GoodsPage::activate() {
    Btn_SpszClick();
    btnListAll_SpClick();
}

void TFrm_GoodsPage::PgSpChange(int index) {
    // Opening the categories tab refreshes it; any other tab is the goods tab, which ends an edit
    // and reloads the category choices, picking up categories changed on the other tab.
    if (ui->PgSp->widget(index) == ui->Tbs1)
        categories_->Tbs1Show();
    else
        Tbs2Show();
}

void TFrm_GoodsPage::Tbs2Show() {
    list_->finish();
    BtnSetFLClick();
}

// A fresh source for each call, so callers can hand it to the list or to the exporter.
std::unique_ptr<core::ListSource> TFrm_GoodsPage::shownRows() {
    return shown_.all ? goodsList(db()) : goodsSearch(db(), shown_.column, shown_.text);
}

void TFrm_GoodsPage::showList(const QVariant& selectKey) {
    list_->reload(shownRows(), selectKey);
}

void TFrm_GoodsPage::dsSpDataChange() {
    ui->SpList->setText(QStringLiteral("共有商品记录：%1").arg(model_->totalRows()));
}

void TFrm_GoodsPage::btnListAll_SpClick() {
    ui::guarded(this, [this] {
        // shown_ goes back to its defaults, and the reload selects no row.
        shown_ = ShownList{};
        showList({});
    });
}

void TFrm_GoodsPage::Btn_SpcxClick() {
    ui::guarded(this, [this] {
        // The search is kept in shown_ so later reloads repeat it; the column is the index chosen
        // in Sp_CbList and the text is passed as typed.
        shown_.all = false;
        shown_.column = ui->Sp_CbList->currentIndex();
        shown_.text = ui->SpEdt1->text();
        showList({});
    });
}

void TFrm_GoodsPage::Btn_SpszClick() {
    ui::guarded(this, [this] {
        {
            // Shown below, after the list is closed.
            const QSignalBlocker block(ui->PgSp);
            // Without the blocker, switching tabs would run PgSpChange, and so Tbs2Show, at once.
            ui->PgSp->setCurrentWidget(ui->Tbs2);
        }
        model_->close();
        ui->Sp_CbList->setCurrentIndex(0);
        Tbs2Show();
        ui->SpEdt1->clear();
        ui->SpEdt1->setFocus();
        // With the model closed, the count label is refreshed by hand.
        dsSpDataChange();
    });
}

void TFrm_GoodsPage::BtnSetFLClick() {
    ui::guarded(this, [this] {
        ui->SpFL->clear();
        ui->SpFL->addItems(categoryNames(db()));
        // Selects the first category, or none when the table has none.
        ui->SpFL->setCurrentIndex(ui->SpFL->count() > 0 ? 0 : -1);
    });
}

void TFrm_GoodsPage::BtnAdd_SpClick() {
    ui::guarded(this, [this] {
        // Permission 37; a refusal leaves the form as it was.
        if (!session_.checkPermission(37))
            return;
        // Unit, bar code and category stay as they were: the next item is often of the same kind.
        for (QLineEdit* e : {ui->SpID, ui->SpMc, ui->SpJJ, ui->SpSj, ui->SpKc, ui->SpKcXx})
            e->clear();
        ui->SpBz->clear();
        ui->GrpSp->setTitle(QStringLiteral("添加商品："));
        ui->BtnSave_Sp->setText(QStringLiteral("添加商品(&S)"));
        list_->beginNew();
        ui->SpID->setFocus();
    });
}

void TFrm_GoodsPage::BtnEdit_SpClick() {
    ui::guarded(this, [this] {
        if (list_->currentRow() < 0)
            return;
        // Permission 38; the form is then filled from the row as stored now.
        if (!session_.checkPermission(38))
            return;
        const std::optional<GoodsFields> g = findGoods(db(), list_->currentKey().toLongLong());
        if (!g) {
            // Deleted at another till: the list shows what is there now.
            showList({});
            return;
        }
        ui->GrpSp->setTitle(QStringLiteral("修改商品："));
        ui->BtnSave_Sp->setText(QStringLiteral("修改商品(&S)"));
        // Spbm is the code as stored, compared in readFields to detect a changed code.
        Spbm = g->code;
        ui->SpID->setText(Spbm);
        ui->SpMc->setText(g->name);
        ui->SpDw->setCurrentText(g->unit);
        ui->SpTm->setText(g->barcode);
        ui->SpJJ->setText(core::formatGeneral(g->purchasePrice));
        ui->SpSj->setText(core::formatGeneral(g->salePrice));
        ui->SpKc->setText(core::formatGeneral(g->stock));
        ui->SpKcXx->setText(core::formatGeneral(g->reorderLevel));
        ui->SpBz->setPlainText(g->remark);
        // A category deleted since is not offered: the operator sees that none is chosen.
        ui->SpFL->setCurrentIndex(ui->SpFL->findText(g->category, Qt::MatchFixedString));
        list_->beginEdit();
        ui->SpMc->setFocus();
    });
}

void TFrm_GoodsPage::BtnDel_SpClick() {
    ui::guarded(this, [this] {
        if (list_->currentRow() < 0)
            return;
        if (!session_.checkPermission(39))
            return;
        const std::optional<GoodsFields> g = findGoods(db(), list_->currentKey().toLongLong());
        if (!g) {
            showList({});
            return;
        }
        if (!ui::askDestructive(QStringLiteral("询问"),
                                QStringLiteral("确实要删除商品【") + g->name + QStringLiteral("】吗？ ")))
            return;
        // The row index is kept to reselect near it once the list is refilled.
        const int row = list_->currentRow();
        deleteGoods(db(), list_->currentKey().toLongLong());
        // The row that took the deleted one's place, or the new last row.
        showList({});
        // With rows left, the old index is loaded and selected, clipped to the last row: deleting
        // index 4 of 5 rows leaves 4, and min(4, 3) selects index 3.
        if (model_->rowCount() > 0) {
            model_->ensureRow(row);
            ui->DbGSpb->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), 0));
        }
        ui::notice(QStringLiteral("商品删除成功 ！"));
    });
}

bool TFrm_GoodsPage::readFields(GoodsFields& g) {
    // Text entries are read trimmed, except the category as chosen and the remark cut to its
    // length. The required entries are checked in table order and the first blank one is refused
    // with focus on it. The code's owner is looked up next, then prices and stock are read, then
    // the optional reorder level, which must not be negative.
    g.code = ui->SpID->text().trimmed();
    g.name = ui->SpMc->text().trimmed();
    g.category = ui->SpFL->currentText();
    g.unit = ui->SpDw->currentText().trimmed();
    g.barcode = ui->SpTm->text().trimmed();
    g.remark = ui->SpBz->toPlainText().left(kRemarkLength);
    const struct {
        QString text;
        QWidget* field;
        const char* message;
    } required[] = {
        {g.code, ui->SpID, "商品编码不能为空。"},
        {g.name, ui->SpMc, "商品名称不能为空。"},
        {g.unit, ui->SpDw, "商品单位不能为空。"},
        {ui->SpJJ->text().trimmed(), ui->SpJJ, "商品进价不能为空。"},
        {ui->SpSj->text().trimmed(), ui->SpSj, "商品售价不能为空。"},
        {ui->SpKc->text().trimmed(), ui->SpKc, "商品库存不能为空。"},
    };
    for (const auto& r : required)
        if (r.text.isEmpty())
            return ui::refuse(kRefusal, QString::fromUtf8(r.message), r.field);
    const bool adding = list_->mode() == ui::EditableList::Mode::New;
    // A code changed only in letter case or blanks is still the item's own.
    if (adding || g.code != Spbm.trimmed()) {
        // Adding excludes no row; an edit excludes its own, so the item never clashes with itself.
        const qlonglong self = adding ? -1 : list_->editingKey().toLongLong();
        if (const std::optional<QString> owner = codeOwner(db(), g.code, self))
            return ui::refuse(kRefusal,
                              QStringLiteral("商品编码：") + g.code +
                                  QStringLiteral(" 在商品表中已经被使用，请重新输入。\r原商品名称:") + *owner,
                              ui->SpID);
    }
    // Every number is read before anything is written.
    if (!ui::readNumber(ui->SpJJ, QStringLiteral("商品进价"), g.purchasePrice) ||
        !ui::readNumber(ui->SpSj, QStringLiteral("商品售价"), g.salePrice) ||
        !ui::readNumber(ui->SpKc, QStringLiteral("库存数量"), g.stock))
        return false;
    // No level (empty or 0): the item is never reported as running low.
    g.reorderLevel = core::Quantity();
    // A blank level skips reading and keeps the zero set above.
    if (!ui->SpKcXx->text().trimmed().isEmpty() &&
        !ui::readNumber(ui->SpKcXx, QStringLiteral("库存下限"), g.reorderLevel))
        return false;
    // An entered level below zero, say -2, parses but is refused.
    if (g.reorderLevel.isNegative())
        return ui::refuse(kRefusal, QStringLiteral("库存下限不能小于0。"), ui->SpKcXx);
    return true;
}

void TFrm_GoodsPage::BtnSave_SpClick() {
    ui::guarded(this, [this] {
        if (list_->mode() == ui::EditableList::Mode::Browse)
            return;
        GoodsFields g;
        if (!readFields(g))
            return;
        const bool adding = list_->mode() == ui::EditableList::Mode::New;
        // The key captured when editing began; an insert replaces it with the new row's key so
        // showList selects the saved item.
        qlonglong saved = list_->editingKey().toLongLong();
        if (adding)
            saved = insertGoods(db(), g);
        else if (updateGoods(db(), saved, g) == core::SaveResult::Gone)
            return ui::showError(QStringLiteral("商品【%1】已经不在商品表中。").arg(g.name));
        list_->finish();
        showList(saved);
        if (!adding) {
            ui::notice(QStringLiteral("商品【") + g.name + QStringLiteral("】修改成功 ！"));
            return;
        }
        // After adding, a yes starts another add, which keeps unit, bar code and category.
        if (ui::ask(QStringLiteral("询问"),
                    QStringLiteral("商品【") + g.name + QStringLiteral("】添加成功，继续添加新商品吗？")))
            BtnAdd_SpClick();
    });
}

void TFrm_GoodsPage::btbtn1Click() {
    // The list handles dropping the current edit.
    list_->cancel();
}

void TFrm_GoodsPage::BtnDc_SpClick() {
    ui::guarded(this, [this] {
        // Nothing to export without an open model holding rows.
        if (!model_->isOpen() || model_->rowCount() == 0)
            return;
        if (!session_.checkPermission(40))
            return;
        const shell::ListExporter& exporter = shell::Subsystems::listExporter();
        // An empty exporter means none was registered with the shell.
        if (!exporter) {
            ui::notice(QStringLiteral("导出功能尚未提供。"));
            return;
        }
        // The exporter gets a fresh source of the same query as the grid, besides the model
        // itself.
        exporter(*model_, shownRows(), this);
    });
}

} // namespace goods
