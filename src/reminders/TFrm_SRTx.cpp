/*
 * The birthday window fills its month and day pickers with two-digit texts and lists members
 * through a paged model. btn1 lists the birthdays of the picked day and btn2 those of this month,
 * and each stores its query in shown_. btn3 exports by running shown_ again as a fresh paged list
 * and passing it together with the model. FormCreate resets the pickers to today.
 */
#include "reminders/TFrm_SRTx.h"

#include "core/Clock.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "reminders/ReminderColumns.h"
#include "reminders/ReminderStore.h"
#include "shell/Subsystems.h"
#include "ui/ErrorBox.h"
#include "ui/Messages.h"
#include "ui/RecordModel.h"
#include "ui_TFrm_SRTx.h"

namespace reminders {

TFrm_SRTx::TFrm_SRTx(core::Session& session)
    : ui(std::make_unique<Ui::TFrm_SRTx>())
    , session_(session)
    , model_(new ui::RecordModel(birthdayColumns(), this)) {
    ui->setupUi(this);
    // The exported file is named after the list.
    model_->setObjectName(QStringLiteral("会员生日提醒"));
    ui::bindGrid(ui->Dbg1, model_);
    for (int m = 1; m <= 12; ++m)
        ui->HyMonth->addItem(twoDigits(m));
    for (int d = 1; d <= 31; ++d)
        ui->Hyday->addItem(twoDigits(d));
    connect(ui->btn1, &QPushButton::clicked, this, &TFrm_SRTx::btn1Click);
    connect(ui->btn2, &QPushButton::clicked, this, &TFrm_SRTx::btn2Click);
    connect(ui->btn3, &QPushButton::clicked, this, &TFrm_SRTx::btn3Click);
    connect(ui->BtnExit, &QPushButton::clicked, this, &ReminderWindow::BtnExitClick);
    // Runs after the pickers are filled, because setCurrentText on these combos only selects an
    // item that already exists.
    FormCreate();
}

TFrm_SRTx::~TFrm_SRTx() = default;

void TFrm_SRTx::FormCreate() {
    const QDate today = core::Clock::today();
    ui->HyMonth->setCurrentText(twoDigits(today.month()));
    ui->Hyday->setCurrentText(twoDigits(today.day()));
}

bool TFrm_SRTx::showMembers(const core::ListQuery& query) {
    shown_ = query;
    model_->setSource(core::pagedList(session_.db(), query));
    return model_->rowCount() > 0;
}

void TFrm_SRTx::btn1Click() {
    ui::guarded(this, [this] {
        // The year is always this one, so picking 28 February in a year without a 29th also finds
        // the members born on the 29th.
        const QStringList keys = birthdayKeys(ui->HyMonth->currentText().toInt(),
                                              ui->Hyday->currentText().toInt(), core::Clock::today().year());
        if (!showMembers(birthdaysOn(keys)))
            ui::notice(QStringLiteral("今天没有要过生日的会员 ！"));
    });
}

void TFrm_SRTx::btn2Click() {
    ui::guarded(this, [this] {
        // Uses today's month, not the month picker.
        if (!showMembers(birthdaysInMonth(core::Clock::today().month())))
            ui::notice(QStringLiteral("本月没有要过生日的会员 ！"));
    });
}

void TFrm_SRTx::btn3Click() {
    ui::guarded(this, [this] {
        // Checked before the right, so an empty list gets this note without a request for right
        // 40.
        if (model_->rowCount() == 0) {
            ui::plain(QStringLiteral("列表中没有要导出的记录。"));
            return;
        }
        if (!session_.checkPermission(40))
            return;
        // When the exporter tests false, nothing happens.
        if (const shell::ListExporter& exporter = shell::Subsystems::listExporter())
            exporter(*model_, core::pagedList(session_.db(), shown_), this);
    });
}

void TFrm_SRTx::forgetRows() {
    model_->close();
}

} // namespace reminders
