/*
 * Collects an event's title, content, date and state and passes them to the owner's save function.
 * The dialog closes with accept only when save reports success. Mode 1 only changes the title and
 * button text, and fill loads an existing event before the dialog is shown.
 */
#include "reminders/TFrm_AddEventTx.h"

#include "core/Clock.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui_TFrm_AddEventTx.h"

namespace reminders {

TFrm_AddEventTx::TFrm_AddEventTx(int mode, Save save, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrm_AddEventTx>())
    , mode_(mode)
    , save_(std::move(save)) {
    ui->setupUi(this);
    ui->TxState->addItems({kEventOpen, kEventDone});
    ui->TxDate->setDate(core::Clock::today());
    if (mode_ == 1) {
        setWindowTitle(QStringLiteral("修改事件提醒"));
        ui->BtnAdd->setText(QStringLiteral("修改事件提醒"));
    }
    for (QWidget* field : {static_cast<QWidget*>(ui->TxTitle), static_cast<QWidget*>(ui->TxDate),
                           static_cast<QWidget*>(ui->TxState)})
        ui::installEnterToNext(field);
    connect(ui->BtnAdd, &QPushButton::clicked, this, &TFrm_AddEventTx::BtnAddClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrm_AddEventTx::BtnExitClick);
}

TFrm_AddEventTx::~TFrm_AddEventTx() = default;

void TFrm_AddEventTx::fill(const Event& event) {
    ui->TxTitle->setText(event.title);
    ui->TxContent->setPlainText(event.content);
    if (event.date.isValid())
        ui->TxDate->setDate(event.date);
    // findText gives -1 for a state not in the list, and qMax turns that into the first item,
    // kEventOpen.
    ui->TxState->setCurrentIndex(qMax(0, ui->TxState->findText(event.state)));
}

void TFrm_AddEventTx::BtnAddClick() {
    ui::guarded(this, [this] {
        // A title of blanks is a title.
        if (ui->TxTitle->text().isEmpty()) {
            ui::warning(QStringLiteral("提醒标题不能为空，请输入提醒标题"));
            ui->TxTitle->setFocus();
            return;
        }
        // On false the owner has already told the operator why, so no message is shown here and
        // the typed fields stay.
        if (!save_(Event{ui->TxTitle->text(), ui->TxContent->toPlainText(), ui->TxDate->date(),
                         ui->TxState->currentText()}))
            return;
        // The notice reuses the window title, which mode 1 has changed to the edit text.
        ui::notice(windowTitle() + QStringLiteral("成功 ！"));
        accept();
    });
}

void TFrm_AddEventTx::BtnExitClick() {
    reject();
}

} // namespace reminders
