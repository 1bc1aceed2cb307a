/*
 * Edits the Manager table's operators in one dialog. A grid lists the rows, a read-only info panel
 * mirrors the current row, and a single edit panel with a checkbox per permission serves both
 * adding and editing. The constructor reads the logged-in operator's own row first. A 类别 of 1
 * makes that operator ordinary: the list shows only their row, Add and Delete are disabled, and
 * their edits leave category and flags untouched. Add and Edit fill the panel, set mode_ and lock
 * the list. Save writes an insert or an update, then reloads with the saved number selected.
 */
#include "core/TFrmuserset.h"

#include "core/Database.h"
#include "core/Password.h"
#include "core/Permissions.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"
#include "ui_TFrmuserset.h"

#include <QCheckBox>
#include <QGridLayout>

namespace core {

namespace {
// Number of the built-in administrator. Its row can be edited only while the logged-in number is
// also this one, and it can never be deleted.
const QString kAdmin = QStringLiteral("001");
}

TFrmuserset::TFrmuserset(Database& db, const QString& loggedInUser, const QString& loggedInNumber,
                         QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmuserset>())
    , db_(db)
    , loggedInUser_(loggedInUser)
    , loggedInNumber_(loggedInNumber)
    , model_(new ui::RecordModel({{QStringLiteral("编号"), QStringLiteral("编号")},
                                  {QStringLiteral("用户名"), QStringLiteral("用户名")},
                                  {QStringLiteral("联系电话"), QStringLiteral("联系电话")}},
                                 this)) {
    ui->setupUi(this);
    ui->LbNote->setText(QStringLiteral("注意：请不要删除编号是001的管理员，也不要修改他\r\n的权限。你可以自己"
                                       "新建一个用户，再给他分配权限。"));
    // Binding comes before the currentRowChanged connection below, which takes the grid's
    // selection model as it is once bound.
    ui::bindGrid(ui->LvUser, model_);
    // Must run before any edit or save, because both index rights_ by permission id minus one.
    buildPermissionBox();
    ui->PnlEdit->hide();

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
    connect(ui->LvUser->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmuserset::LvUserChange);

    // This is read before reload, which picks its query by ordinaryUser_. When the logged-in
    // number has no row, ordinaryUser_ stays false and the full list is shown.
    const RecordSet me = Query(db_, QStringLiteral("select * from Manager where 编号=:bh"))
                             .bind(QStringLiteral(":bh"), loggedInNumber_)
                             .open();
    ordinaryUser_ = !me.isEmpty() && me.value(0, QStringLiteral("类别")).toInt() == 1;
    if (ordinaryUser_) {
        ui->BtnAdd->setEnabled(false);
        ui->BtnDelete->setEnabled(false);
    }
    reload();
}

TFrmuserset::~TFrmuserset() = default;

// Builds three tabs of checkboxes, one for each id that permissionPageOrder lists for the page.
// Each box is stored at rights_[id - 1] and named permissionColumn(id), so edit and save can go by
// id alone. Hidden boxes are still created, stored and written on save, but they take no grid
// cell. Visible boxes therefore fill three columns without gaps: the fifth visible box, at
// position 4, lands in row 1, column 1.
void TFrmuserset::buildPermissionBox() {
    rights_.resize(kPermissionCount);
    for (int page = 1; page <= 3; ++page) {
        auto* tab = new QWidget(ui->PgRights);
        tab->setObjectName(QStringLiteral("PgRights%1").arg(page));
        auto* grid = new QGridLayout(tab);
        int position = 0;
        for (int id : permissionPageOrder(page)) {
            const PermissionInfo& info = permissionTable().at(id - 1);
            auto* box = new QCheckBox(info.caption, tab);
            box->setObjectName(permissionColumn(id));
            box->setChecked(info.defaultOn);
            rights_[id - 1] = box;
            if (info.hidden) {
                box->hide();
                continue;
            }
            grid->addWidget(box, position / 3, position % 3);
            ++position;
        }
        // A stretching row after the last one keeps the boxes packed at the top of the tab.
        grid->setRowStretch(grid->rowCount(), 1);
        ui->PgRights->addTab(tab, permissionPageTitle(page));
    }
}

// Each row carries rowid as RowKey, which Edit and Delete use to address the row. selectNumber
// picks the row with that 编号, and an empty or unknown number selects the first row. For example,
// reload("005") after saving operator 005 selects that row, while reload() after a delete selects
// row 0.
void TFrmuserset::reload(const QString& selectNumber) {
    const RecordSet rs =
        ordinaryUser_ ? Query(db_, QStringLiteral("Select rowid as RowKey, * from manager where 编号=:bh"))
                            .bind(QStringLiteral(":bh"), loggedInNumber_)
                            .open()
                      : Query(db_, QStringLiteral("Select rowid as RowKey, * from manager")).open();
    model_->setRecords(rs);
    ui->StatusBar->showMessage(QStringLiteral("列表共有记录数：%1").arg(rs.rowCount()));
    int row = selectNumber.isEmpty() ? 0 : model_->findRow(QStringLiteral("编号"), selectNumber);
    if (row < 0)
        row = 0;
    if (rs.rowCount() > 0)
        ui->LvUser->selectRow(row);
    // Called directly so the info panel is filled, or cleared for an empty list, even when no
    // currentRowChanged signal arrives.
    LvUserChange();
}

// Falls back to row 0 when the view has no valid current index but the model has rows, so -1 means
// only an empty list. For example, index row -1 with three rows gives 0.
int TFrmuserset::currentRow() const {
    const int row = ui->LvUser->currentIndex().row();
    return row >= 0 && row < model_->rowCount() ? row : (model_->rowCount() > 0 ? 0 : -1);
}

QString TFrmuserset::currentText(const QString& field) const {
    const int row = currentRow();
    return row < 0 ? QString() : model_->fieldValue(row, field).toString();
}

void TFrmuserset::LvUserChange() {
    ui->EdtUserName->setText(currentText(QStringLiteral("用户名")));
    ui->EdtPhone->setText(currentText(QStringLiteral("联系电话")));
    ui->EdtNumber->setText(currentText(QStringLiteral("编号")));
    ui->EdtRemark->setText(currentText(QStringLiteral("备注")));
    const int row = currentRow();
    // The stored 类别 is used as an index into CbKind's items, so the combo's order must match the
    // stored values: 类别 1 shows the second item.
    ui->EdtKind->setText(
        row < 0 ? QString() : ui->CbKind->itemText(model_->fieldValue(row, QStringLiteral("类别")).toInt()));
}

// Locks the list and the info panel so the current row cannot change while the panel is open. The
// password is hidden again each time the panel opens.
void TFrmuserset::showEditPanel(Mode mode) {
    mode_ = mode;
    ui->CbShowPass->setChecked(false);
    ui->UserPass->setEchoMode(QLineEdit::Password);
    ui->LvUser->setEnabled(false);
    ui->PnlInfo->setEnabled(false);
    ui->PnlEdit->show();
}

void TFrmuserset::hideEditPanel() {
    mode_ = Mode::Browse;
    ui->PnlEdit->hide();
    ui->LvUser->setEnabled(true);
    ui->PnlInfo->setEnabled(true);
}

// Starts a new operator with empty text fields and category index 1, the value the constructor
// treats as ordinary. The permission boxes are not reset here, so they keep their construction
// defaults or the flags of the last row edited.
void TFrmuserset::BtnAddClick() {
    ui::guarded([this] {
        if (!requirePermission(db_, loggedInUser_, 44))
            return;
        ui->LbTitle->setText(QStringLiteral("当前操作：添加"));
        ui->LbPassHint->clear();
        for (QLineEdit* e : {ui->UserName, ui->UserID, ui->UserTel, ui->UserPass, ui->UserBz})
            e->clear();
        ui->CbKind->setCurrentIndex(1);
        ui->CbKind->setEnabled(true);
        ui->GbRights->show();
        showEditPanel(Mode::Add);
        ui->UserName->setFocus();
    });
}

// Checks run in this order: a row exists, permission 45 is granted, then the 001 guard. The row's
// RowKey goes into editingRowId_ for the update. An ordinary operator sees neither the category
// nor the rights group, and Save then leaves those columns as stored.
void TFrmuserset::BtnEditClick() {
    ui::guarded([this] {
        const int row = currentRow();
        if (row < 0)
            return;
        if (!requirePermission(db_, loggedInUser_, 45))
            return;
        if (currentText(QStringLiteral("编号")) == kAdmin && loggedInNumber_ != kAdmin) {
            ui::notice(QStringLiteral("你不能修改编号001管理员的信息！"));
            return;
        }
        ui->LbTitle->setText(QStringLiteral("当前操作：修改"));
        editingRowId_ = model_->fieldValue(row, QStringLiteral("RowKey")).toLongLong();
        ui->UserName->setText(currentText(QStringLiteral("用户名")));
        ui->UserID->setText(currentText(QStringLiteral("编号")));
        // Only a hash is stored: an empty field keeps the current password.
        ui->UserPass->clear();
        ui->LbPassHint->setText(QStringLiteral("密码留空表示不修改"));
        ui->UserTel->setText(currentText(QStringLiteral("联系电话")));
        ui->UserBz->setText(currentText(QStringLiteral("备注")));
        ui->CbKind->setCurrentIndex(model_->fieldValue(row, QStringLiteral("类别")).toInt());
        for (int id = 1; id <= kPermissionCount; ++id)
            rights_[id - 1]->setChecked(model_->fieldValue(row, permissionColumn(id)).toInt() != 0);
        ui->CbKind->setEnabled(!ordinaryUser_);
        ui->GbRights->setVisible(!ordinaryUser_);
        showEditPanel(Mode::Edit);
        ui->UserName->setFocus();
    });
}

// The 001 refusal comes before the permission check, so it shows even to operators without the
// right. After confirmation the row is deleted by its RowKey and the list reloads with the first
// row selected.
void TFrmuserset::BtnDeleteClick() {
    ui::guarded([this] {
        const int row = currentRow();
        if (row < 0)
            return;
        if (currentText(QStringLiteral("编号")) == kAdmin) {
            ui::message(QStringLiteral("提示"),
                        QStringLiteral("001是系统默认管理员，不允许删除，只能更改名称和密码！"),
                        ui::Icon::Information);
            return;
        }
        if (!requirePermission(db_, loggedInUser_, 46))
            return;
        if (!ui::ask(QStringLiteral("提醒"), QStringLiteral("你确定要删除当前用户吗？")))
            return;
        Query(db_, QStringLiteral("delete from manager where rowid=:id"))
            .bind(QStringLiteral(":id"), model_->fieldValue(row, QStringLiteral("RowKey")))
            .exec();
        reload();
    });
}

// A password is required only when adding. Columns and their :pN parameters are built as parallel
// lists and bound in the same order. For example, an ordinary operator editing their own row with
// a new password writes 编号, 用户名, 联系电话, 备注 and 密码 as :p0 to :p4, filtered by rowid=:id.
void TFrmuserset::BtnSaveClick() {
    ui::guarded([this] {
        const QString userName = ui->UserName->text().trimmed();
        const QString password = ui->UserPass->text().trimmed();
        const bool adding = mode_ == Mode::Add;
        // When editing, an empty password keeps the stored one.
        const bool passwordMissing = adding && password.isEmpty();
        if (userName.isEmpty() || passwordMissing) {
            ui::message(QStringLiteral("提醒"),
                        QStringLiteral("用户名或密码不能为空，请把用户信息填写完整！"), ui::Icon::Warning);
            if (userName.isEmpty())
                ui->UserName->setFocus();
            if (passwordMissing)
                ui->UserPass->setFocus();
            return;
        }
        const QString number = ui->UserID->text().trimmed();
        // The duplicate number check runs only when adding.
        if (adding && !Query(db_, QStringLiteral("select * from manager where 编号=:aa"))
                           .bind(QStringLiteral(":aa"), number)
                           .open()
                           .isEmpty()) {
            ui::message(QStringLiteral("提醒"), QStringLiteral("此编号的用户已经存在,请输入新的编号 ！"),
                        ui::Icon::Warning);
            return;
        }

        QStringList columns{QStringLiteral("编号"), QStringLiteral("用户名"), QStringLiteral("联系电话"),
                            QStringLiteral("备注")};
        // An ordinary user editing the own row keeps the stored category and flags.
        const bool writeRights = adding || !ordinaryUser_;
        if (writeRights) {
            columns << QStringLiteral("类别");
            for (int id = 1; id <= kPermissionCount; ++id)
                columns << permissionColumn(id);
        }
        // Left out when empty, so an edit keeps the stored hash.
        if (!password.isEmpty())
            columns << QStringLiteral("密码");
        QStringList params;
        for (int i = 0; i < columns.size(); ++i)
            params << QStringLiteral(":p%1").arg(i);

        QString sql;
        if (adding) {
            sql = QStringLiteral("insert into manager (%1) values (%2)")
                      .arg(columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
        } else {
            QStringList sets;
            for (int i = 0; i < columns.size(); ++i)
                sets << columns.at(i) + QLatin1Char('=') + params.at(i);
            sql = QStringLiteral("update manager set %1 where rowid=:id").arg(sets.join(QLatin1Char(',')));
        }
        Query q(db_, sql);
        int p = 0;
        // p walks params in the order the columns were added. A bind out of step would put values
        // in the wrong columns.
        q.bind(params.at(p++), number);
        q.bind(params.at(p++), userName);
        q.bind(params.at(p++), ui->UserTel->text());
        q.bind(params.at(p++), ui->UserBz->text());
        if (writeRights) {
            // The combo index is stored as 类别, matching how LvUserChange and BtnEditClick read it
            // back.
            q.bind(params.at(p++), ui->CbKind->currentIndex());
            for (int id = 1; id <= kPermissionCount; ++id)
                q.bind(params.at(p++), rights_[id - 1]->isChecked());
        }
        if (!password.isEmpty())
            q.bind(params.at(p++), hashPassword(password));
        if (!adding)
            q.bind(QStringLiteral(":id"), editingRowId_);
        q.exec();

        ui::plain(adding ? QStringLiteral("记录添加成功！") : QStringLiteral("记录修改成功!"));
        hideEditPanel();
        reload(number);
    });
}

void TFrmuserset::BtnCancelClick() {
    hideEditPanel();
}

void TFrmuserset::CbShowPassClick() {
    ui->UserPass->setEchoMode(ui->CbShowPass->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

} // namespace core
