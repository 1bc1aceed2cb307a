/*
 * A dialog that lists operators and edits one at a time in an edit panel managed by an
 * EditableList. `load()` must run after construction: it reads the logged-in operator by row key,
 * sets `administrator_`, enables the buttons and fills the list. A selection change fills the
 * read-only details. Add and Edit prepare the edit panel, and Save validates it, writes through
 * `insertOperator` or `updateOperator` and reloads with the saved row selected. Permissions 44, 45
 * and 46 are checked against the logged-in operator for add, edit and delete.
 */
#include "shell/TFrmuserset.h"

#include "core/Database.h"
#include "core/Permissions.h"
#include "shell/OperatorColumns.h"
#include "ui/EditableList.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"
#include "ui/Rights.h"
#include "ui_TFrmuserset.h"

#include <QCheckBox>
#include <QGridLayout>

namespace shell {

using namespace core;

namespace {
// How this form says no to what was typed.
const ui::BoxLook kRefusal{QStringLiteral("提醒"), ui::Icon::Warning};

const QString kRowKey = QStringLiteral("RowKey");
// Shown when an operator row was deleted between listing and editing or saving.
const QString kOperatorGone = QStringLiteral("这个操作员已不存在。");
} // namespace

// The model is created in the initialiser list with the dialog as parent; the list is made in the
// body because it needs the widgets from `setupUi`.
TFrmuserset::TFrmuserset(Database& db, OperatorKey loggedIn, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmuserset>())
    , db_(db)
    , loggedIn_(loggedIn)
    , model_(new ui::RecordModel(operatorColumns(), this)) {
    ui->setupUi(this);
    ui->LbNote->setText(QStringLiteral("注意：请不要删除编号是001的管理员，也不要修改他\r\n的权限。你可以自己"
                                       "新建一个用户，再给他分配权限。"));
    ui::bindGrid(ui->LvUser, model_);
    // The list ties the grid, the model and the edit panel together; its `currentChanged` signal
    // drives `LvUserChange`.
    list_ = new ui::EditableList(ui->LvUser, model_, ui->PnlEdit);
    // Built here so that `rights_` is filled before `BtnEditClick` and `readFields` index it by id
    // − 1.
    buildPermissionBox();

    ui::installEnterToNext(ui->UserName);
    ui::installEnterToNext(ui->UserID);
    ui::installEnterToNext(ui->UserPass);
    ui::installCharFilter(ui->UserTel, ui::kPhoneChars);

    connect(ui->BtnAdd, &QPushButton::clicked, this, &TFrmuserset::BtnAddClick);
    connect(ui->BtnEdit, &QPushButton::clicked, this, &TFrmuserset::BtnEditClick);
    connect(ui->BtnDelete, &QPushButton::clicked, this, &TFrmuserset::BtnDeleteClick);
    connect(ui->BtnReturn, &QPushButton::clicked, this, &TFrmuserset::accept);
    connect(ui->BtnSave, &QPushButton::clicked, this, &TFrmuserset::BtnSaveClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &TFrmuserset::BtnCancelClick);
    connect(ui->CbShowPass, &QCheckBox::clicked, this, &TFrmuserset::CbShowPassClick);
    connect(list_, &ui::EditableList::currentChanged, this, &TFrmuserset::LvUserChange);
}

TFrmuserset::~TFrmuserset() = default;

bool TFrmuserset::load() {
    bool loaded = false;
    // `loaded` becomes true only when the lambda runs to its end, so anything that stops it early
    // makes `load` return false.
    ui::guarded(this, [this, &loaded] {
        // Looked up by row key, so that neither a new number nor a new name changes who this is.
        const std::optional<StoredOperator> me = findOperator(db_, loggedIn_);
        // A missing row counts as not an administrator and leaves the number empty, so the 001
        // rule in `BtnEditClick` refuses such an operator.
        administrator_ = me && me->kind == OperatorKind::Administrator;
        loggedInNumber_ = me ? me->number : QString();
        ui->BtnAdd->setEnabled(administrator_);
        // Administrators get Add, Edit and Delete; everyone else gets only Edit, with Add and
        // Delete disabled here.
        if (administrator_) {
            list_->setRowButtons({ui->BtnEdit, ui->BtnDelete});
            list_->setBrowseOnly({ui->LvUser, ui->BtnAdd});
        } else {
            ui->BtnDelete->setEnabled(false);
            list_->setRowButtons({ui->BtnEdit});
            list_->setBrowseOnly({ui->LvUser});
        }
        // `reload` runs last because `administrator_` decides which list it reads.
        reload();
        loaded = true;
    });
    return loaded;
}

void TFrmuserset::buildPermissionBox() {
    // Sized so that `rights_[id - 1]` exists for every id from 1 to `kPermissionCount`.
    rights_.resize(kPermissionCount);
    for (int page = 1; page <= kPermissionPages; ++page) {
        auto* tab = new QWidget(ui->PgRights);
        tab->setObjectName(QStringLiteral("PgRights%1").arg(page));
        auto* grid = new QGridLayout(tab);
        int position = 0;
        for (int id : permissionPageOrder(page)) {
            // Permission ids are 1-based, and the table is indexed from 0.
            const PermissionInfo& info = permissionTable().at(id - 1);
            auto* box = new QCheckBox(info.caption, tab);
            box->setObjectName(permissionColumn(id));
            box->setChecked(info.defaultOn);
            rights_[id - 1] = box;
            // A hidden permission still gets a box and its default, so its flag is saved like the
            // others. `continue` skips the `++position`, so visible boxes pack without gaps.
            if (info.hidden) {
                box->hide();
                continue;
            }
            // Three columns: positions 0 to 2 fill row 0, and position 4 lands in row 1, column 1.
            grid->addWidget(box, position / 3, position % 3);
            ++position;
        }
        // A stretching row after the last one keeps the boxes at the top of the tab.
        grid->setRowStretch(grid->rowCount(), 1);
        ui->PgRights->addTab(tab, permissionPageTitle(page));
    }
}

void TFrmuserset::reload(const QVariant& selectKey) {
    // An ordinary user, or one whose row is gone, sees at most the own row.
    list_->reload(administrator_ ? operatorList(db_) : operatorList(db_, loggedIn_), selectKey);
    ui->StatusBar->showMessage(QStringLiteral("列表共有记录数：%1").arg(model_->totalRows()));
}

std::optional<StoredOperator> TFrmuserset::currentOperator() const {
    // An invalid key means there is no current row.
    const QVariant key = list_->currentKey();
    if (!key.isValid())
        return std::nullopt;
    return findOperator(db_, key.toLongLong());
}

void TFrmuserset::LvUserChange() {
    ui::guarded(this, [this] {
        // Without an operator the empty `StoredOperator` clears every field. Its key, tested below
        // zero, also leaves the kind blank.
        const StoredOperator op = currentOperator().value_or(StoredOperator{});
        ui->EdtUserName->setText(op.userName);
        ui->EdtPhone->setText(op.phone);
        ui->EdtNumber->setText(op.number);
        ui->EdtRemark->setText(op.remark);
        // The combo's item order is taken to match the `OperatorKind` values; the same cast is
        // used when adding, editing and reading the fields.
        ui->EdtKind->setText(op.key < 0 ? QString() : ui->CbKind->itemText(static_cast<int>(op.kind)));
    });
}

void TFrmuserset::showEditPanel(bool adding) {
    // The password starts hidden each time the panel opens.
    ui->CbShowPass->setChecked(false);
    ui->UserPass->setEchoMode(QLineEdit::Password);
    // The edit panel takes the place of the read-only details, so that the dialog keeps to the
    // width of a small screen.
    ui->PnlInfo->hide();
    if (adding)
        list_->beginNew();
    else
        list_->beginEdit();
}

void TFrmuserset::hideEditPanel() {
    list_->finish();
    ui->PnlInfo->show();
}

void TFrmuserset::BtnAddClick() {
    ui::guarded(this, [this] {
        if (!ui::requirePermission(db_, loggedIn_, 44))
            return;
        ui->LbTitle->setText(QStringLiteral("当前操作：添加"));
        ui->LbPassHint->clear();
        for (QLineEdit* e : {ui->UserName, ui->UserID, ui->UserTel, ui->UserPass, ui->UserBz})
            e->clear();
        ui->UserID->setEnabled(true);
        ui->CbKind->setCurrentIndex(static_cast<int>(OperatorKind::Ordinary));
        ui->CbKind->setEnabled(true);
        ui->GbRights->show();
        showEditPanel(true);
        ui->UserName->setFocus();
    });
}

void TFrmuserset::BtnEditClick() {
    ui::guarded(this, [this] {
        // Without a current row the button does nothing, before any permission check.
        if (list_->currentRow() < 0)
            return;
        if (!ui::requirePermission(db_, loggedIn_, 45))
            return;
        // Read again from the database, not the grid, so a row deleted meanwhile shows the "gone"
        // error.
        const std::optional<StoredOperator> op = currentOperator();
        if (!op)
            return ui::showError(kOperatorGone);
        // Operator 001 can be edited only by operator 001, by the number stored at `load` time.
        if (op->number == kBuiltInAdminNumber && loggedInNumber_ != kBuiltInAdminNumber) {
            ui::notice(QStringLiteral("你不能修改编号001管理员的信息！"));
            return;
        }
        ui->LbTitle->setText(QStringLiteral("当前操作：修改"));
        ui->UserName->setText(op->userName);
        ui->UserID->setText(op->number);
        // Only a hash is stored: an empty field keeps the current password.
        ui->UserPass->clear();
        ui->LbPassHint->setText(QStringLiteral("密码留空表示不修改"));
        ui->UserTel->setText(op->phone);
        ui->UserBz->setText(op->remark);
        ui->CbKind->setCurrentIndex(static_cast<int>(op->kind));
        // Flags beyond those stored for the operator read as unchecked.
        for (int id = 1; id <= kPermissionCount; ++id)
            rights_[id - 1]->setChecked(op->rights.value(id - 1, false));
        // An ordinary user changes the own name, telephone, remark and password only.
        ui->UserID->setEnabled(administrator_);
        ui->CbKind->setEnabled(administrator_);
        ui->GbRights->setVisible(administrator_);
        showEditPanel(false);
        ui->UserName->setFocus();
    });
}

void TFrmuserset::BtnDeleteClick() {
    ui::guarded(this, [this] {
        if (list_->currentRow() < 0)
            return;
        const std::optional<StoredOperator> op = currentOperator();
        // The 001 check comes before the permission check, so even holders of right 46 are
        // refused. When the row is already gone, the delete still runs by key.
        if (op && op->number == kBuiltInAdminNumber) {
            ui::message(QStringLiteral("提示"),
                        QStringLiteral("001是系统默认管理员，不允许删除，只能更改名称和密码！"),
                        ui::Icon::Information);
            return;
        }
        if (!ui::requirePermission(db_, loggedIn_, 46))
            return;
        if (!ui::askDestructive(QStringLiteral("提醒"), QStringLiteral("你确定要删除当前用户吗？")))
            return;
        // The reload passes no key to select.
        deleteOperator(db_, list_->currentKey().toLongLong());
        reload();
    });
}

OperatorFields TFrmuserset::readFields() const {
    OperatorFields f;
    // Number, name and password are trimmed, so a password of spaces counts as empty; phone and
    // remark are kept as typed.
    f.number = ui->UserID->text().trimmed();
    f.userName = ui->UserName->text().trimmed();
    f.password = ui->UserPass->text().trimmed();
    f.phone = ui->UserTel->text();
    f.remark = ui->UserBz->text();
    f.kind = static_cast<OperatorKind>(ui->CbKind->currentIndex());
    // One flag per box in id order, hidden boxes included. They are collected even when the rights
    // group is hidden; the edit mode below decides what the update covers.
    for (QCheckBox* box : rights_)
        f.rights << box->isChecked();
    return f;
}

void TFrmuserset::BtnSaveClick() {
    ui::guarded(this, [this] {
        const OperatorFields fields = readFields();
        // Mode New is what `beginNew` set when Add opened the panel.
        const bool adding = list_->mode() == ui::EditableList::Mode::New;
        // When editing, an empty password keeps the stored one.
        const bool passwordMissing = adding && fields.password.isEmpty();
        // When both name and password are missing, focus ends on the password, because the second
        // `setFocus` wins.
        if (fields.userName.isEmpty() || passwordMissing) {
            ui::message(QStringLiteral("提醒"),
                        QStringLiteral("用户名或密码不能为空，请把用户信息填写完整！"), ui::Icon::Warning);
            if (fields.userName.isEmpty())
                ui->UserName->setFocus();
            if (passwordMissing)
                ui->UserPass->setFocus();
            return;
        }
        // Adding, or any administrator's edit, saves everything; an ordinary operator's edit is
        // limited to the own details.
        const OperatorEdit edit =
            adding || administrator_ ? OperatorEdit::Everything : OperatorEdit::OwnDetails;
        const OperatorKey editing = adding ? -1 : list_->editingKey().toLongLong();
        // `saved` starts as the edited key; `insertOperator` writes the new row's key through the
        // pointer, so `reload(saved)` selects the saved row either way.
        OperatorKey saved = editing;
        const OperatorSaveResult result =
            adding ? insertOperator(db_, fields, &saved) : updateOperator(db_, editing, fields, edit);
        // On a refusal or "gone" result the panel stays open with what was typed.
        switch (result) {
        case OperatorSaveResult::NumberTaken:
            ui::refuse(kRefusal, QStringLiteral("此编号的用户已经存在,请输入新的编号 ！"), ui->UserID);
            return;
        case OperatorSaveResult::UserNameTaken:
            ui::refuse(kRefusal, QStringLiteral("此用户名已经存在,请输入新的用户名 ！"), ui->UserName);
            return;
        case OperatorSaveResult::Gone:
            return ui::showError(kOperatorGone);
        case OperatorSaveResult::Saved:
            break;
        }
        ui::plain(adding ? QStringLiteral("记录添加成功！") : QStringLiteral("记录修改成功!"));
        // The panel closes before the reload so that the list is browsed again.
        hideEditPanel();
        reload(saved);
    });
}

void TFrmuserset::BtnCancelClick() {
    // Cancel drops the panel's values without asking.
    hideEditPanel();
}

void TFrmuserset::CbShowPassClick() {
    ui->UserPass->setEchoMode(ui->CbShowPass->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

} // namespace shell
