/*
 * Shows the member picker: a search index of every member's card number, initials and name is
 * built once in the constructor, and each change of the search text becomes a list of row keys
 * that membersByKey loads into the grid. When among_ holds keys, matching keeps only those, in
 * among_'s order. Enter, a double click or a single remaining match accepts the dialog, and
 * chosenCard then reads the current row; pickMember wraps this for callers.
 */
#include "members/TFrm_MemberList.h"

#include "core/Session.h"
#include "members/MemberColumns.h"
#include "members/MemberStore.h"
#include "shell/Subsystems.h"
#include "ui/ErrorBox.h"
#include "ui/Modal.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_MemberList.h"

#include <QAction>
#include <QKeyEvent>
#include <QSet>

namespace members {

TFrm_MemberList::TFrm_MemberList(core::Session& session, QWidget* parent, QVector<qlonglong> among)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrm_MemberList>())
    , session_(session)
    , model_(new ui::RecordModel(memberPickerColumns(), this))
    , among_(std::move(among)) {
    ui->setupUi(this);
    ui::bindGrid(ui->DgList, model_);
    // Keys in both widgets go through eventFilter: the search field for the live search, Down and
    // Enter, the grid for Enter.
    ui->EdtSearch->installEventFilter(this);
    ui->DgList->installEventFilter(this);
    // Typing with an input method commits text without a key release of its own.
    connect(ui->EdtSearch, &QLineEdit::textEdited, this, &TFrm_MemberList::EdtSearchKeyUp);
    connect(ui->DgList, &QTableView::doubleClicked, this, &TFrm_MemberList::DgListDblClick);
    // The list's context menu (right button or the menu key); Alt+S reaches it from the search too.
    ui->DgList->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui->DgList->addAction(ui->actStatement);
    // Adding the action to the dialog as well lets its shortcut work while the focus is in the
    // search field.
    addAction(ui->actStatement);
    connect(ui->actStatement, &QAction::triggered, this, &TFrm_MemberList::actStatementClick);

    ui::guarded(this, [this] {
        // The index is built once, so a member added while the picker is open is not found.
        index_.load([this](const auto& visit) { forEachMemberSearchText(session_.db(), visit); });
        // The empty text gives every member, or all of among_.
        model_->setSource(membersByKey(session_.db(), matching(QString())));
        listChanged();
    });
    ui->EdtSearch->setFocus();
}

TFrm_MemberList::~TFrm_MemberList() = default;

QString TFrm_MemberList::chosenCard() const {
    if (model_->rowCount() == 0)
        return QString();
    const int row = ui->DgList->currentIndex().row();
    // With no current row (-1) the first row is taken.
    return model_->fieldValue(row < 0 ? 0 : row, columns::kCard).toString();
}

QVector<qlonglong> TFrm_MemberList::matching(const QString& text) const {
    if (among_.isEmpty())
        return index_.matching(text);
    if (text.isEmpty())
        return among_;
    // The result follows among_'s order, not the index's; e.g. among_ {7, 3} and index hits {3, 9,
    // 7} give {7, 3}.
    const QVector<qlonglong> found = index_.matching(text);
    const QSet<qlonglong> hits(found.cbegin(), found.cend());
    QVector<qlonglong> keys;
    for (qlonglong key : among_)
        if (hits.contains(key))
            keys << key;
    return keys;
}

void TFrm_MemberList::listChanged() {
    if (model_->rowCount() > 0)
        ui->DgList->setCurrentIndex(model_->index(0, 0));
    ui->StaBar->showMessage(QStringLiteral("列表共有%1条记录").arg(model_->totalRows()));
}

bool TFrm_MemberList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->EdtSearch) {
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        if (event->type() == QEvent::KeyRelease) {
            EdtSearchKeyUp();
        } else if (key == Qt::Key_Down && model_->rowCount() > 0) {
            ui->DgList->setFocus();
            return true;
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The search narrowed the list to one member: Enter takes it, as a scanned card does.
            EdtSearchKeyUp();
            if (model_->rowCount() == 1) {
                accept();
                return true;
            }
        }
    } else if (watched == ui->DgList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_MemberList::EdtSearchKeyUp() {
    // Both a key release and an input method's commit call this: search once per change.
    const QString text = ui->EdtSearch->text();
    // shownFor_ starts empty, matching the full list the constructor loads, so clearing the text
    // again runs no search.
    if (text == shownFor_)
        return;
    ui::guarded(this, [this, &text] {
        model_->setSource(membersByKey(session_.db(), matching(text)));
        // Set only after the rows loaded: a failure leaves it unchanged, so the next key tries the
        // same text again.
        shownFor_ = text;
        listChanged();
    });
}

void TFrm_MemberList::DgListDblClick() {
    accept();
}

void TFrm_MemberList::actStatementClick() {
    ui::guarded(this, [this] {
        if (model_->rowCount() == 0)
            return;
        shell::showMemberStatement(session_, chosenCard(), this);
        // Back in the list, on the member whose statement it was.
        ui->DgList->setFocus();
    });
}

QString pickMember(core::Session& session, QWidget* caller, const QVector<qlonglong>& among) {
    TFrm_MemberList picker(session, caller, among);
    if (caller)
        picker.move(caller->frameGeometry().topLeft() + QPoint(90, 68));
    if (ui::execModal(picker) != QDialog::Accepted)
        return QString();
    return picker.chosenCard();
}

} // namespace members
