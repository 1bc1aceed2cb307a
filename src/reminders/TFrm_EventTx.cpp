/*
 * The event window lists event rows through a paged model and keeps the last list query in shown_.
 * Each list operation replaces that query and empties keptInSight_. Add and edit append the
 * touched row's key to keptInSight_ and reload, which runs shown_ again widened by those keys, so
 * a new or changed row stays visible even when it no longer matches. Delete drops its key and
 * reloads, and forgetRows clears both fields and closes the model.
 */
#include "reminders/TFrm_EventTx.h"

#include "core/Clock.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "reminders/ReminderColumns.h"
#include "reminders/ReminderStore.h"
#include "reminders/TFrm_AddEventTx.h"
#include "ui/ErrorBox.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_EventTx.h"

namespace reminders {

TFrm_EventTx::TFrm_EventTx(core::Session& session)
    : ui(std::make_unique<Ui::TFrm_EventTx>())
    , session_(session)
    , model_(new ui::RecordModel(eventColumns(), this)) {
    ui->setupUi(this);
    ui::bindGrid(ui->Dbg1, model_);
    ui->TxState->addItems({kEventOpen, kEventDone});
    // Called after the state combo is filled but before its signal is connected, so setting
    // kEventOpen here does not trigger a list.
    FormCreate();
    connect(ui->TxState, &QComboBox::currentIndexChanged, this, &TFrm_EventTx::TxStateChange);
    connect(ui->BtnListAll_Hy, &QPushButton::clicked, this, &TFrm_EventTx::BtnListAll_HyClick);
    connect(ui->Btn_JFDhCx2, &QPushButton::clicked, this, &TFrm_EventTx::Btn_JFDhCx2Click);
    connect(ui->BtnSet, &QPushButton::clicked, this, &TFrm_EventTx::BtnSetClick);
    connect(ui->BtnAdd_Hy, &QPushButton::clicked, this, &TFrm_EventTx::BtnAdd_HyClick);
    connect(ui->BtnEdit_Hy, &QPushButton::clicked, this, &TFrm_EventTx::BtnEdit_HyClick);
    connect(ui->Btndel_Hy, &QPushButton::clicked, this, &TFrm_EventTx::Btndel_HyClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &ReminderWindow::BtnExitClick);
    connect(ui->Dbg1, &QAbstractItemView::doubleClicked, this, &TFrm_EventTx::BtnEdit_HyClick);
}

TFrm_EventTx::~TFrm_EventTx() = default;

void TFrm_EventTx::FormCreate() {
    ui->TxDate->setDate(core::Clock::today());
    ui->TxState->setCurrentText(kEventOpen);
}

void TFrm_EventTx::list(const core::ListQuery& query) {
    ui::guarded(this, [&] {
        // Stored before loading, so even a failed load leaves the query that reload will run
        // again.
        shown_ = query;
        keptInSight_.clear();
        model_->setSource(core::pagedList(session_.db(), query));
        // As a table does, the list stands on its first row.
        if (model_->rowCount() > 0)
            ui->Dbg1->selectRow(0);
    });
}

void TFrm_EventTx::reload(std::optional<qlonglong> current) {
    // Dereferences shown_, so it must only be reached after a list. Add lists first, and edit and
    // delete need a current row.
    model_->setSource(core::pagedList(session_.db(), alsoShowing(*shown_, keptInSight_)));
    // Example: after key 42 is edited, the grid stands on that row again. A key that is no longer
    // present falls back to the first row.
    const int row = current ? model_->findRow(QStringLiteral("RowKey"), *current) : -1;
    if (row >= 0)
        ui->Dbg1->selectRow(row);
    else if (model_->rowCount() > 0)
        ui->Dbg1->selectRow(0);
}

void TFrm_EventTx::BtnListAll_HyClick() {
    list(allEvents());
}

void TFrm_EventTx::Btn_JFDhCx2Click() {
    list(eventsOn(ui->TxDate->date()));
}

void TFrm_EventTx::TxStateChange() {
    list(eventsInState(ui->TxState->currentText()));
}

void TFrm_EventTx::BtnSetClick() {
    list(openEventsOn(core::Clock::today()));
}

std::optional<qlonglong> TFrm_EventTx::currentKey() const {
    // When there is no current row, for example -1 on an empty grid, no key is returned and the
    // callers do nothing.
    const int row = ui->Dbg1->currentIndex().row();
    if (row < 0 || row >= model_->rowCount())
        return std::nullopt;
    return model_->fieldValue(row, QStringLiteral("RowKey")).toLongLong();
}

void TFrm_EventTx::BtnAdd_HyClick() {
    ui::guarded(this, [this] {
        // Rights 59, 60 and 61 guard add, edit and delete, and nothing is done when one is
        // refused.
        if (!session_.checkPermission(59))
            return;
        // A list never loaded is loaded first, so that the new row has a list to join.
        if (!shown_)
            list(allEvents());
        TFrm_AddEventTx dlg(
            0,
            [this](const Event& e) {
                const qlonglong key = addEvent(session_.db(), e);
                keptInSight_ << key;
                reload(key);
                // Always true once the row is written, so the dialog closes.
                return true;
            },
            this);
        ui::execModal(dlg);
    });
}

void TFrm_EventTx::BtnEdit_HyClick() {
    ui::guarded(this, [this] {
        if (!session_.checkPermission(60))
            return;
        const std::optional<qlonglong> key = currentKey();
        if (!key)
            return;
        const std::optional<Event> event = findEvent(session_.db(), *key);
        if (!event) {
            // Deleted at another till: the list shows what is there now.
            reload(std::nullopt);
            return;
        }
        TFrm_AddEventTx dlg(
            1,
            [this, key](const Event& e) {
                // The row can vanish between findEvent and this save; returning false keeps the
                // dialog open with the typed fields.
                if (updateEvent(session_.db(), *key, e) == core::SaveResult::Gone) {
                    ui::showError(QStringLiteral("事件【%1】已经不在事件提醒表中。").arg(e.title));
                    return false;
                }
                keptInSight_ << *key;
                reload(key);
                return true;
            },
            this);
        dlg.fill(*event);
        ui::execModal(dlg);
    });
}

void TFrm_EventTx::Btndel_HyClick() {
    ui::guarded(this, [this] {
        if (!session_.checkPermission(61))
            return;
        const std::optional<qlonglong> key = currentKey();
        if (!key)
            return;
        if (!ui::askDestructive(QStringLiteral("询问"), QStringLiteral("确定要删除此事件吗？ ")))
            return;
        deleteEvent(session_.db(), *key);
        // The deleted key is dropped so that reload does not ask for a row that is gone.
        keptInSight_.removeAll(*key);
        reload(std::nullopt);
        ui::notice(QStringLiteral("事件删除成功 ！"));
    });
}

void TFrm_EventTx::forgetRows() {
    // With no list kept, the next add loads all events first.
    shown_.reset();
    keptInSight_.clear();
    model_->close();
}

} // namespace reminders
