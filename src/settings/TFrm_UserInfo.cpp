/*
 * Edits the shop's business settings stored in the database. load() reads a BusinessInfo through
 * loadBusinessInfo and spreads it over the fields; BtnSave_Base_InfoClick gathers the fields back
 * into a BusinessInfo and writes it with saveBusinessInfo. The two rates are kept in
 * moneyPerPoint_ and pointValue_ rather than read from their boxes, so only the up and down
 * buttons change them, and each change is shown again in the matching box. Each report button
 * opens the template designer for one receipt kind.
 */
#include "settings/TFrm_UserInfo.h"

#include "core/Numbers.h"
#include "shell/Subsystems.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui_TFrm_UserInfo.h"

#include <QShortcut>

namespace settings {

namespace {
// How this form says no to what was typed.
const ui::BoxLook kRefusal{QStringLiteral("错误提示"), ui::Icon::Error};

// Index 0 in rg1, rg2 and rg3 means true. load writes 1 for false, and save treats any index other
// than 0 as false.
constexpr int kMayChange = 0; // item "可以修改" of the three choices
} // namespace

TFrm_UserInfo::TFrm_UserInfo(core::Database& db, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrm_UserInfo>())
    , db_(db) {
    ui->setupUi(this);
    // These fields get the enter-to-next filter, while the two phone fields below get the numeric
    // filter instead.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui->UseName, ui->DwFr, ui->DwAddress, ui->mmo1, ui->Xpbt})
        ui::installEnterToNext(w);
    ui::installNumericFilter(ui->DwTel);
    ui::installNumericFilter(ui->LxRMobil);

    connect(ui->BtnSave_Base_Info, &QPushButton::clicked, this, &TFrm_UserInfo::BtnSave_Base_InfoClick);
    // The caption has no mnemonic of its own; Alt+S saves as the caption says.
    connect(new QShortcut(QKeySequence(QStringLiteral("Alt+S")), this), &QShortcut::activated, this,
            &TFrm_UserInfo::BtnSave_Base_InfoClick);
    connect(ui->Spbtn2Up, &QToolButton::clicked, this, &TFrm_UserInfo::Spbtn2UpClick);
    connect(ui->Spbtn2Down, &QToolButton::clicked, this, &TFrm_UserInfo::Spbtn2DownClick);
    connect(ui->btn1Up, &QToolButton::clicked, this, &TFrm_UserInfo::btn1UpClick);
    connect(ui->btn1Down, &QToolButton::clicked, this, &TFrm_UserInfo::btn1DownClick);
    connect(ui->BtnCzReportSet, &QPushButton::clicked, this, [this] { design(core::ReceiptKind::Recharge); });
    connect(ui->Btn_XFfs1ReportSet, &QPushButton::clicked, this,
            [this] { design(core::ReceiptKind::ByAmount); });
    connect(ui->Btn_XFfs2ReportSet, &QPushButton::clicked, this, [this] { design(core::ReceiptKind::Cart); });
    connect(ui->Btn_XFfs3ReportSet, &QPushButton::clicked, this, [this] { design(core::ReceiptKind::Uses); });
    connect(ui->Btn_VoidReportSet, &QPushButton::clicked, this, [this] { design(core::ReceiptKind::Void); });
    connect(ui->Btn_StatementReportSet, &QPushButton::clicked, this,
            [this] { design(core::ReceiptKind::Statement); });
    connect(ui->Btn_ShiftReportSet, &QPushButton::clicked, this,
            [this] { design(core::ReceiptKind::Shift); });
    ui->UseName->setFocus();
}

TFrm_UserInfo::~TFrm_UserInfo() = default;

bool TFrm_UserInfo::load() {
    bool loaded = false;
    // If loadBusinessInfo throws, guarded skips the rest of the lambda, so loaded stays false and
    // the caller gets false after the error box.
    ui::guarded(this, [this, &loaded] {
        const BusinessInfo info = loadBusinessInfo(db_);
        ui->UseName->setText(info.name);
        ui->DwFr->setText(info.legalRep);
        ui->DwAddress->setText(info.address);
        ui->DwTel->setText(info.phone);
        ui->LxRMobil->setText(info.mobile);
        ui->mmo1->setPlainText(info.remark);
        ui->Xpbt->setText(info.receiptHeader);
        moneyPerPoint_ = info.moneyPerPoint;
        pointValue_ = info.pointValue;
        ui->MoneyToBouns->setText(core::formatGeneral(moneyPerPoint_));
        ui->BounsToMoney->setText(core::formatGeneral(pointValue_));
        ui->rg1->setCurrentIndex(info.mayChangePoints ? kMayChange : 1);
        ui->rg2->setCurrentIndex(info.mayChangePrices ? kMayChange : 1);
        ui->rg3->setCurrentIndex(info.mayChangeDiscount ? kMayChange : 1);
        loaded = true;
    });
    return loaded;
}

void TFrm_UserInfo::BtnSave_Base_InfoClick() {
    ui::guarded(this, [this] {
        // A name of blanks would leave the window caption and the receipts without one.
        if (ui->UseName->text().trimmed().isEmpty()) {
            ui::refuse(kRefusal, QStringLiteral("请输入用户名称 ！"), ui->UseName);
            return;
        }
        if (ui->DwFr->text().trimmed().isEmpty()) {
            ui::refuse(kRefusal, QStringLiteral("请输入用户法人 ！"), ui->DwFr);
            return;
        }
        if (ui->DwAddress->text().trimmed().isEmpty()) {
            ui::refuse(kRefusal, QStringLiteral("请输入用户地址 ！"), ui->DwAddress);
            return;
        }
        BusinessInfo info;
        info.name = ui->UseName->text();
        info.legalRep = ui->DwFr->text();
        info.address = ui->DwAddress->text();
        info.phone = ui->DwTel->text();
        info.mobile = ui->LxRMobil->text();
        info.remark = ui->mmo1->toPlainText();
        info.receiptHeader = ui->Xpbt->text();
        info.moneyPerPoint = moneyPerPoint_;
        info.pointValue = pointValue_;
        info.mayChangePoints = ui->rg1->currentIndex() == kMayChange;
        info.mayChangePrices = ui->rg2->currentIndex() == kMayChange;
        info.mayChangeDiscount = ui->rg3->currentIndex() == kMayChange;
        // Gone means there was no settings row to update; the dialog then stays open and no
        // success is reported.
        if (saveBusinessInfo(db_, info) == core::SaveResult::Gone)
            return ui::showError(QStringLiteral("系统设置表中没有记录。"));
        ui::message(QStringLiteral("温馨提示"), QStringLiteral("用户资料更新成功！"), ui::Icon::Information);
        accept();
    });
}

void TFrm_UserInfo::Spbtn2UpClick() {
    // The step works on the stored value, not on the box's text, so the box is only ever written,
    // never read back or saved from.
    moneyPerPoint_ = stepMoneyPerPoint(moneyPerPoint_, true);
    ui->MoneyToBouns->setText(core::formatGeneral(moneyPerPoint_));
}

void TFrm_UserInfo::Spbtn2DownClick() {
    moneyPerPoint_ = stepMoneyPerPoint(moneyPerPoint_, false);
    ui->MoneyToBouns->setText(core::formatGeneral(moneyPerPoint_));
}

void TFrm_UserInfo::btn1UpClick() {
    pointValue_ = stepPointValue(pointValue_, true);
    ui->BounsToMoney->setText(core::formatGeneral(pointValue_));
}

void TFrm_UserInfo::btn1DownClick() {
    pointValue_ = stepPointValue(pointValue_, false);
    ui->BounsToMoney->setText(core::formatGeneral(pointValue_));
}

void TFrm_UserInfo::design(core::ReceiptKind kind) {
    ui::guarded(this, [this, kind] {
        // When no designer is registered the value tests false, and the button does nothing.
        if (const shell::TemplateDesigner& designer = shell::Subsystems::templateDesigner())
            designer(db_, kind, this);
    });
}

} // namespace settings
