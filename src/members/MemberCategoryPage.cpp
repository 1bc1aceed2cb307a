/*
 * Runs the member category list and its edit group. The constructor binds the grid to a
 * RecordModel, wraps both in an EditableList that tracks the list's new or edit mode, wires the
 * buttons and fills the list. Add and Edit both go through showGroup, which retitles the group and
 * puts the list into new or edit mode; Save reads that mode back to choose between insertCategory
 * and updateCategory. Add, Edit and Delete each first call permitted_ with their own number and do
 * nothing when it returns false. After every change the list is read again from the database
 * rather than patched in place.
 */
#include "members/MemberCategoryPage.h"

#include "core/Numbers.h"
#include "members/MemberColumns.h"
#include "members/MemberRules.h"
#include "members/MemberStore.h"
#include "ui/EditableList.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"
#include "ui_MemberCategoryPage.h"

namespace members {

MemberCategoryPage::MemberCategoryPage(core::Database& db, std::function<bool(int)> permitted,
                                       QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::MemberCategoryPage>())
    , db_(db)
    , permitted_(std::move(permitted))
    , model_(new ui::RecordModel(memberCategoryColumns(), this)) {
    ui->setupUi(this);
    ui::bindGrid(ui->DgFL, model_);
    list_ = new ui::EditableList(ui->DgFL, model_, ui->GbFL);
    list_->setRowButtons({ui->BtnEdit_FL, ui->BtnDel_FL});
    list_->setCancelButton(ui->BtnCancel_FL);
    list_->keepRowButtonsWhileEditing();

    ui::installEnterToNext(ui->FLmc);
    // Typing is limited to digits and a point, but a paste can still bring in other text, so
    // BtnSave_FLClick checks the value again with isValidRate.
    ui::installCharFilter(ui->FLZk, QStringLiteral("0123456789."));

    connect(ui->BtnAdd_FL, &QPushButton::clicked, this, &MemberCategoryPage::BtnAdd_FLClick);
    connect(ui->BtnEdit_FL, &QPushButton::clicked, this, &MemberCategoryPage::BtnEdit_FLClick);
    // A double-click runs the same handler as the edit button, so it passes the same row and
    // permission checks.
    connect(ui->DgFL, &QTableView::doubleClicked, this, &MemberCategoryPage::BtnEdit_FLClick);
    connect(ui->BtnDel_FL, &QPushButton::clicked, this, &MemberCategoryPage::BtnDel_FLClick);
    connect(ui->BtnRefresh_FL, &QPushButton::clicked, this, &MemberCategoryPage::BtnRefresh_FLClick);
    connect(ui->BtnSave_FL, &QPushButton::clicked, this, &MemberCategoryPage::BtnSave_FLClick);
    // Fills the list once at construction; afterwards it is only refreshed by the handlers below.
    ui::guarded(this, [this] { reload(); });
}

MemberCategoryPage::~MemberCategoryPage() = default;

void MemberCategoryPage::reload(const QVariant& selectKey) {
    // Replaces the whole list with a fresh query; selectKey, when valid, is the row key to select
    // after the reload.
    list_->reload(categoryList(db_), selectKey);
}

std::optional<MemberCategory> MemberCategoryPage::currentCategory() const {
    // The key is invalid when there is no current row, for example in an empty list.
    const QVariant key = list_->currentKey();
    if (!key.isValid())
        return std::nullopt;
    // Reads the row again by its key instead of trusting the grid, so a category deleted elsewhere
    // gives nullopt.
    return findCategory(db_, key.toLongLong());
}

void MemberCategoryPage::showGroup(bool adding) {
    // The title and the save button's text both follow the mode, so Save's notice and the button
    // always agree.
    ui->GbFL->setTitle(adding ? QStringLiteral("新建分类:") : QStringLiteral("修改分类："));
    ui->BtnSave_FL->setText(adding ? QStringLiteral("新建分类(&S)") : QStringLiteral("修改分类(&S)"));
    if (adding)
        list_->beginNew();
    else
        list_->beginEdit();
}

void MemberCategoryPage::BtnAdd_FLClick() {
    ui::guarded(this, [this] {
        if (!permitted_(47))
            return;
        showGroup(true);
        // Editing the default category disables the name and shows the note, so a new entry has to
        // undo both.
        ui->FLmc->setEnabled(true);
        ui->FLmc->clear();
        ui->LbFLNote->hide();
        // A new category starts at factor 1, the highest value isValidRate accepts, meaning no
        // discount.
        ui->FLZk->setText(QStringLiteral("1"));
        ui->FLmc->setFocus();
    });
}

void MemberCategoryPage::BtnEdit_FLClick() {
    ui::guarded(this, [this] {
        if (list_->currentRow() < 0)
            return;
        if (!permitted_(48))
            return;
        const std::optional<MemberCategory> category = currentCategory();
        if (!category) {
            // Deleted at another till: the list shows what is there now.
            reload();
            return;
        }
        showGroup(false);
        ui->FLmc->setText(category->name);
        // The default category keeps its name: the field is locked, the note explains why, and
        // focus goes to the rate, the only thing that can change.
        ui->FLZk->setText(core::formatGeneral(category->rate));
        const bool protectedName = category->name == kDefaultCategory;
        ui->FLmc->setEnabled(!protectedName);
        ui->LbFLNote->setVisible(protectedName);
        ui->FLZk->setFocus();
    });
}

void MemberCategoryPage::BtnDel_FLClick() {
    ui::guarded(this, [this] {
        if (list_->currentRow() < 0)
            return;
        if (!permitted_(49))
            return;
        const std::optional<MemberCategory> category = currentCategory();
        if (!category) {
            reload();
            return;
        }
        const QString name = category->name;
        // The default category is refused before the question is asked, so the operator never
        // confirms a deletion that cannot happen.
        if (name == kDefaultCategory) {
            ui::warning(QStringLiteral("【普通会员】为系统默认用户，不能删除。"));
            return;
        }
        if (!ui::askDestructive(QStringLiteral("询问"),
                                QStringLiteral("确实要删除会员分类【") + name + QStringLiteral("】吗？ ")))
            return;
        // Deletes by the row key of the current row, not by the name shown in the question.
        deleteCategory(db_, list_->currentKey().toLongLong());
        reload();
    });
}

void MemberCategoryPage::BtnRefresh_FLClick() {
    ui::guarded(this, [this] { reload(); });
}

void MemberCategoryPage::BtnSave_FLClick() {
    ui::guarded(this, [this] {
        // Members carry the name trimmed, so a name with blanks around it would never be found again.
        const QString name = ui->FLmc->text().trimmed();
        if (name.isEmpty()) {
            ui::warning(QStringLiteral("分类名称不能为空，请输入分类名称。"));
            ui->FLmc->setFocus();
            return;
        }
        const QString rateText = ui->FLZk->text();
        // Empty text, zero, negatives and values above 1 are refused: "0.8" and "1" pass, "0" and
        // "1.5" do not.
        if (!isValidRate(rateText)) {
            ui::warning(QStringLiteral("折扣率只能是0-1之间的数值。"));
            ui->FLZk->setFocus();
            return;
        }
        const core::Money rate = core::toNumber(rateText);
        // The mode that showGroup set chooses the operation: New inserts, anything else updates
        // the row being edited.
        const bool adding = list_->mode() == ui::EditableList::Mode::New;
        if (adding)
            insertCategory(db_, name, rate);
        else
            updateCategory(db_, list_->editingKey().toLongLong(), name, rate);
        ui::notice(QStringLiteral("会员分类【") + name + QStringLiteral("】") +
                   (adding ? QStringLiteral("新建") : QStringLiteral("修改")) + QStringLiteral("成功 ！"));
        list_->finish();
        // After an edit the same row is selected again by its key; a new category's key is not
        // known here, so no key is passed.
        reload(adding ? QVariant() : list_->editingKey());
    });
}

} // namespace members
