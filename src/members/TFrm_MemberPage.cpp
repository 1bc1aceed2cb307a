/*
 * Runs the member management page: a grid of members with a column search, and buttons to add,
 * edit and delete members, change a card's state, replace a card, export the list and open a
 * statement. shown_ records whether the grid holds every member or a search, so that after a
 * delete or for an export the same rows can be read again through shownRows. Each action on the
 * current row checks its permission through the session first and then rebuilds the list, mostly
 * with listAll positioned on the affected card. newMember opens the new-member form and, when the
 * members page exists, relists it on each save.
 */
#include "members/TFrm_MemberPage.h"

#include "core/Session.h"
#include "core/TDM.h"
#include "members/MemberColumns.h"
#include "members/MemberRules.h"
#include "members/MemberStore.h"
#include "members/TFrmAdd_Member.h"
#include "members/TFrmMemberHK.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_MemberPage.h"

#include <algorithm>

namespace members {

TFrm_MemberPage::TFrm_MemberPage(core::Session& session, shell::Workspace& workspace, QWidget* parent)
    : shell::PageContent(parent)
    , ui(std::make_unique<Ui::TFrm_MemberPage>())
    , session_(session)
    , workspace_(workspace)
    , model_(new ui::RecordModel(memberPageColumns(), this)) {
    ui->setupUi(this);
    model_->setObjectName(QStringLiteral("会员列表")); // the name of its exported workbook
    ui::bindGrid(ui->Dg1, model_, ui::LastColumn::Fixed);

    ui::installEnterToNext(ui->HyGL_CbList);
    // Enter in the search text runs the search.
    ui::installEnterRuns(ui->HyGL_Hymc, [this] { Btn_HyGLCxClick(); });

    connect(ui->Btn_HyGLCx, &QPushButton::clicked, this, &TFrm_MemberPage::Btn_HyGLCxClick);
    connect(ui->Btn_HyGLDc, &QPushButton::clicked, this, &TFrm_MemberPage::Btn_HyGLDcClick);
    connect(ui->Btn_HyGLcsh, &QPushButton::clicked, this, &TFrm_MemberPage::Btn_HyGLcshClick);
    connect(ui->BtnListAll_Hy, &QPushButton::clicked, this, &TFrm_MemberPage::BtnListAll_HyClick);
    connect(ui->HyGL_Rgb1_Mh, &QRadioButton::toggled, this, &TFrm_MemberPage::HyGL_Rgb1Click);
    connect(ui->BtnAdd_Hy, &QPushButton::clicked, this, &TFrm_MemberPage::BtnAdd_HyClick);
    connect(ui->BtnEdit_Hy, &QPushButton::clicked, this, &TFrm_MemberPage::BtnEdit_HyClick);
    connect(ui->BtnDel_Hy, &QPushButton::clicked, this, &TFrm_MemberPage::BtnDel_HyClick);
    connect(ui->BtnHyID_GS, &QPushButton::clicked, this, &TFrm_MemberPage::BtnHyID_GSClick);
    connect(ui->BtnHyID_QxGS, &QPushButton::clicked, this, &TFrm_MemberPage::BtnHyID_QxGSClick);
    connect(ui->BtnHyID_HK, &QPushButton::clicked, this, &TFrm_MemberPage::BtnHyID_HKClick);
    connect(ui->BtnStatement, &QPushButton::clicked, this, &TFrm_MemberPage::BtnStatementClick);
    // Before any rows are loaded this disables the row buttons.
    listChanged();
}

TFrm_MemberPage::~TFrm_MemberPage() = default;

core::Database& TFrm_MemberPage::db() {
    return session_.db();
}

void TFrm_MemberPage::activate() {
    // The reset closes the model, so listing every member has to come after it.
    Btn_HyGLcshClick();
    BtnListAll_HyClick();
}

void TFrm_MemberPage::listAll(const QString& card) {
    // Forgets any search, so later refreshes and exports use the full list.
    shown_ = ShownList{};
    showList(memberList(db()), card);
}

QString TFrm_MemberPage::currentCard() const {
    if (model_->rowCount() == 0)
        return QString();
    const int row = ui->Dg1->currentIndex().row();
    return model_->fieldValue(row < 0 ? 0 : row, columns::kCard).toString();
}

void TFrm_MemberPage::showList(std::unique_ptr<core::ListSource> members, const QString& card) {
    model_->setSource(std::move(members));
    int row = card.isEmpty() ? 0 : model_->findRow(columns::kCard, card);
    // A card not in the list (findRow gives -1) falls back to the first row.
    if (row < 0)
        row = 0;
    if (model_->rowCount() > 0)
        ui::showRow(ui->Dg1, model_->index(row, 0));
    listChanged();
}

std::unique_ptr<core::ListSource> TFrm_MemberPage::shownRows() {
    // Reruns the last search with the column, match and text stored when it ran, not what the
    // search controls hold now.
    return shown_.all ? memberList(db()) : memberSearch(db(), shown_.column, shown_.match, shown_.text);
}

void TFrm_MemberPage::refreshShown(int row) {
    model_->setSource(shownRows());
    // The same place in the list, or its last row when the list got shorter.
    if (model_->rowCount() > 0) {
        model_->ensureRow(row);
        // E.g. deleting row 9 of 10 leaves 9 rows, and the clamp puts the cursor on row 8.
        ui::showRow(ui->Dg1, model_->index(std::clamp(row, 0, model_->rowCount() - 1), 0));
    }
    listChanged();
}

void TFrm_MemberPage::listChanged() {
    // An unopened model counts as empty, which is the state after the search controls are reset.
    const bool rows = model_->isOpen() && model_->rowCount() > 0;
    for (QPushButton* b : {ui->BtnEdit_Hy, ui->BtnDel_Hy, ui->BtnHyID_GS, ui->BtnHyID_HK, ui->BtnStatement})
        b->setEnabled(rows);
    ui->ListAllHY->setText(QStringLiteral("共有会员记录：%1").arg(model_->totalRows()));
}

void TFrm_MemberPage::Btn_HyGLCxClick() {
    ui::guarded(this, [this] {
        shown_.all = false;
        // The column is the choice list's position, used as an index into queryColumns, so the
        // list must keep that order.
        shown_.column = ui->HyGL_CbList->currentIndex();
        shown_.match = ui->HyGL_Rgb1_Jq->isChecked() ? Match::Exact : Match::Prefix;
        shown_.text = ui->HyGL_Hymc->text();
        showList(memberSearch(db(), shown_.column, shown_.match, shown_.text), QString());
    });
}

void TFrm_MemberPage::Btn_HyGLDcClick() {
    ui::guarded(this, [this] {
        // The empty check comes before the permission check, so an empty list never asks for the
        // permission.
        if (!model_->isOpen() || model_->rowCount() == 0) {
            ui::plain(QStringLiteral("列表中没有要导出的会员记录。"));
            return;
        }
        if (!session_.checkPermission(50))
            return;
        const shell::ListExporter& exporter = shell::Subsystems::listExporter();
        // An empty exporter is reported instead of called.
        if (!exporter) {
            ui::notice(QStringLiteral("导出功能尚未提供。"));
            return;
        }
        // The exporter gets the model, whose object name names the workbook, and a fresh source of
        // the shown rows from shownRows.
        exporter(*model_, shownRows(), this);
    });
}

void TFrm_MemberPage::Btn_HyGLcshClick() {
    ui::guarded(this, [this] {
        // Closing the model empties the grid, and listChanged then disables the row buttons;
        // shown_ is left as it was.
        model_->close();
        ui->HyGL_CbList->setCurrentIndex(0);
        ui->HyGL_Rgb1_Mh->setChecked(true);
        // Called directly because setChecked emits toggled only when the state changes, and the
        // button may already be checked.
        HyGL_Rgb1Click();
        ui->HyGL_Hymc->clear();
        ui->HyGL_Hymc->setFocus();
        listChanged();
    });
}

void TFrm_MemberPage::BtnListAll_HyClick() {
    ui::guarded(this, [this] { listAll(); });
}

void TFrm_MemberPage::HyGL_Rgb1Click() {
    ui->Hygl_Lsy->setText(ui->HyGL_Rgb1_Jq->isChecked() ? QStringLiteral("等于") : QStringLiteral("类似"));
}

void TFrm_MemberPage::BtnAdd_HyClick() {
    ui::guarded(this, [this] {
        if (session_.checkPermission(28))
            newMember(session_, workspace_);
    });
}

void TFrm_MemberPage::BtnEdit_HyClick() {
    ui::guarded(this, [this] {
        if (model_->rowCount() == 0)
            return;
        if (!session_.checkPermission(29))
            return;
        const QString card = currentCard();
        TFrmAdd_Member dlg(
            db(), [this](int id) { return session_.checkPermission(id); }, TFrmAdd_Member::Mode::Edit, card,
            window());
        // Each save relists every member with the cursor on the saved card.
        connect(&dlg, &TFrmAdd_Member::memberSaved, this, [this](const QString& saved) { listAll(saved); });
        // load returns false, after telling the operator, when the member is gone; the form is
        // then not shown.
        if (dlg.load())
            ui::execModal(dlg);
    });
}

void TFrm_MemberPage::BtnStatementClick() {
    ui::guarded(this, [this] {
        if (model_->rowCount() > 0)
            shell::showMemberStatement(session_, currentCard(), window());
    });
}

void TFrm_MemberPage::BtnDel_HyClick() {
    ui::guarded(this, [this] {
        if (model_->rowCount() == 0)
            return;
        if (!session_.checkPermission(30))
            return;
        const QString card = currentCard();
        // The accounts as stored now, so that the question names what is really lost.
        const std::optional<Member> member = findMember(db(), card);
        const QString question = member ? deleteQuestion(card, member->balance, member->uses, member->points)
                                        : deleteQuestion(card);
        if (!ui::askDestructive(QStringLiteral("询问"), question))
            return;
        deleteMember(db(), card);
        // The list is rebuilt with the same search, and the cursor stays at the deleted row's
        // position or the new last row.
        refreshShown(ui->Dg1->currentIndex().row());
        ui::notice(QStringLiteral("会员删除操作成功 ！"));
    });
}

void TFrm_MemberPage::changeState(int permission, const QString& state, QString (*question)(const QString&),
                                  QString (*done)(const QString&)) {
    // question and done build their texts from the card; state is written as it is passed.
    ui::guarded(this, [&] {
        if (model_->rowCount() == 0)
            return;
        if (!session_.checkPermission(permission))
            return;
        const QString card = currentCard();
        if (!ui::ask(QStringLiteral("询问"), question(card)))
            return;
        setCardState(db(), card, state);
        // Relisting every member drops any search, so the changed member is shown and selected.
        listAll(card);
        ui::notice(done(card));
    });
}

void TFrm_MemberPage::BtnHyID_GSClick() {
    changeState(31, kStateLost, &lossQuestion, &lossDoneMessage);
}

void TFrm_MemberPage::BtnHyID_QxGSClick() {
    changeState(32, kStateValid, &cancelLossQuestion, &cancelLossDoneMessage);
}

void TFrm_MemberPage::BtnHyID_HKClick() {
    ui::guarded(this, [this] {
        if (model_->rowCount() == 0)
            return;
        if (!session_.checkPermission(33))
            return;
        TFrmMemberHK dlg(db(), currentCard(), window());
        // Relists on the new card only when the replacement was accepted; a cancel or a failed
        // load leaves the list untouched.
        if (dlg.load() && ui::execModal(dlg) == QDialog::Accepted)
            listAll(dlg.newCard());
    });
}

void newMember(core::Session& session, shell::Workspace& workspace) {
    // From any page other than the members page the workspace switches to the home page before the
    // form opens.
    if (workspace.currentPage() != shell::Page::Members)
        workspace.setCurrentPage(shell::Page::Home);
    TFrmAdd_Member dlg(
        session.db(), [&session](int id) { return session.checkPermission(id); }, TFrmAdd_Member::Mode::New,
        QString(), workspace.widget());
    // The page is connected only when it exists as a TFrm_MemberPage; otherwise the cast gives
    // null and saves refresh nothing.
    if (auto* page = dynamic_cast<TFrm_MemberPage*>(workspace.pageContent(shell::Page::Members)))
        QObject::connect(&dlg, &TFrmAdd_Member::memberSaved, page,
                         [page](const QString& card) { page->listAll(card); });
    if (dlg.load())
        ui::execModal(dlg);
}

} // namespace members
