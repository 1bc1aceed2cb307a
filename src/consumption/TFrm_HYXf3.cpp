/*
 * The sale by prepaid uses. The member panel looks a card up, by number and Enter or from a list,
 * and fills the read-only fields. The operator then types the uses, the points earned and the
 * password. Btn_OKClick refuses bad entries before anything is written. It then has recordUsesSale
 * check the uses again against the stored value while spending them. After a recorded sale it
 * optionally prints a receipt and clears the form for the next member. load() must succeed before
 * the dialog is shown, since it fills the guide list.
 */
#include "consumption/TFrm_HYXf3.h"

#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "shell/Subsystems.h"
#include "ui/ErrorBox.h"
#include "ui/FormSetup.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui_TFrm_HYXf3.h"

#include <QKeyEvent>

namespace consumption {

namespace {
// How this form says no to what was typed.
const ui::BoxLook kRefusal{QStringLiteral("提示"), ui::Icon::Question};

// The widgets are passed in the order SaleMemberPanel::Fields takes them. Its last slot is left
// null here.
SaleMemberPanel::Fields memberFields(Ui::TFrm_HYXf3& ui) {
    return {ui.HyIDedt, ui.BtnFindHy, ui.HyName, ui.HYFL,   ui.HYZt, ui.HYYe,
            ui.XfTimes, ui.HYJf,      ui.XFMm,   ui.LbXFMm, nullptr};
}
} // namespace

TFrm_HYXf3::TFrm_HYXf3(core::Session& session, QWidget* parent)
    : QDialog(parent)
    , ui(ui::setUpForm<Ui::TFrm_HYXf3>(this))
    , db_(session.db())
    , operatorName_(session.op())
    , member_(session, memberFields(*ui), QString()) {
    // A card reader types the number and Enter: that looks the member up.
    ui::installEnterRuns(ui->HyIDedt, [this] { BtnFindHyClick(); });
    // The dot is allowed so that a fraction reaches readWhole and is refused with a message,
    // instead of being blocked key by key.
    ui::installCharFilter(ui->XFcs, QStringLiteral("0123456789."));
    ui::installCharFilter(ui->HDJf, QStringLiteral("0123456789."));
    ui::installEnterToNext(ui->Dgy);
    ui::installEnterToNext(ui->XFMm);
    ui->HDJf->installEventFilter(this);
    // After the password, Tab goes straight to OK.
    QWidget::setTabOrder(ui->XFMm, ui->Btn_OK);

    connect(ui->BtnFindHy, &QPushButton::clicked, this, &TFrm_HYXf3::BtnFindHyClick);
    connect(ui->BtnOpenList, &QToolButton::clicked, this, &TFrm_HYXf3::BtnOpenListClick);
    connect(ui->Btn_OK, &QPushButton::clicked, this, &TFrm_HYXf3::Btn_OKClick);
    connect(ui->Btn_SK, &QPushButton::clicked, this, &TFrm_HYXf3::Btn_SKClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &QDialog::accept);
    // Starts the form in the same empty state that follows every sale.
    Btn_CSHClick();
}

TFrm_HYXf3::~TFrm_HYXf3() = default;

bool TFrm_HYXf3::load() {
    bool loaded = false;
    // loaded turns true only if filling the guide list ran to its end.
    ui::guarded(this, [this, &loaded] {
        fillGuideList(db_, ui->Dgy, DgyID);
        loaded = true;
    });
    return loaded;
}

bool TFrm_HYXf3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->HDJf && event->type() == QEvent::FocusOut)
        HDJfExit();
    return QDialog::eventFilter(watched, event);
}

void TFrm_HYXf3::HDJfExit() {
    // An empty points field counts as zero earned; Btn_OKClick calls this too, in case focus never
    // left the field.
    if (ui->HDJf->text().isEmpty())
        ui->HDJf->setText(QStringLiteral("0"));
}

void TFrm_HYXf3::Btn_CSHClick() {
    member_.reset();
    ui->XFcs->clear();
    ui->XFBz->clear();
    ui->HDJf->setText(QStringLiteral("0"));
}

void TFrm_HYXf3::BtnFindHyClick() {
    ui::guarded(this, [this] {
        if (member_.lookUp())
            ui->XFcs->setFocus();
    });
}

void TFrm_HYXf3::BtnOpenListClick() {
    ui::guarded(this, [this] {
        if (member_.pick(this))
            ui->XFcs->setFocus();
    });
}

bool TFrm_HYXf3::readWhole(QWidget* field, const QString& text, int min, const QString& message, int& value) {
    core::Quantity number;
    try {
        number = core::toNumber(text);
    } catch (const core::ConversionError&) {
        return ui::refuse(kRefusal, message, field);
    }
    // The record holds whole numbers: a fraction would be cut off without a word.
    const core::Quantity one = core::Quantity::fromInteger(1);
    // units() is a multiple of kScale only for a whole number, so "2.5" is refused and "3" passes.
    // The upper bound keeps the value inside int.
    if (number.units() % core::Quantity::kScale != 0 || number < core::Quantity::fromInteger(min) ||
        number > core::Quantity::fromInteger(1'000'000'000))
        return ui::refuse(kRefusal, message, field);
    // Dividing by one unit turns the whole quantity into its count, for example 3.
    value = static_cast<int>(number.wholeTimes(one));
    return true;
}

void TFrm_HYXf3::Btn_OKClick() {
    ui::guarded(this, [this] {
        // A card number typed but not yet looked up is looked up first. The operator must then
        // press OK again.
        if (member_.cardPending()) {
            BtnFindHyClick();
            return;
        }
        if (!member_.loaded()) {
            ui::refuse(kRefusal, QStringLiteral("请选择消费的会员。"), ui->HyIDedt);
            return;
        }
        const QString usesText = ui->XFcs->text();
        // A quick check for the common empty or "0" entry. readWhole's minimum of 1 also catches
        // "0.0" or "-1".
        if (usesText.isEmpty() || usesText == QLatin1String("0")) {
            ui::refuse(kRefusal, QStringLiteral("消费次数不能为空或是零值，请核对。"), ui->XFcs);
            return;
        }
        HDJfExit();
        UsesSale sale;
        if (!readWhole(ui->XFcs, usesText, 1, QStringLiteral("消费次数必须是大于零的整数，请核对。"),
                       sale.uses) ||
            !readWhole(ui->HDJf, ui->HDJf->text(), 0, QStringLiteral("消费获得积分必须是整数，请核对。"),
                       sale.points))
            return;
        const QString notEnough =
            QStringLiteral("支付失败\r\r会员卡剩余可消费次数不足，请充值消费次数后再进行消费。");
        // This compares against the uses read at the lookup and refuses early. recordUsesSale
        // checks the stored value again.
        if (member_.member().uses < core::Quantity::fromInteger(sale.uses)) {
            ui::refuse(kRefusal, notEnough, ui->XFcs);
            return;
        }
        if (!consumptionPasswordMatches(ui->XFMm->text(), member_.member().passwordHash)) {
            ui::refuse(kRefusal, QStringLiteral("消费密码不正确，请重新输入 。"), ui->XFMm);
            return;
        }
        if (!ui::ask(QStringLiteral("提示"),
                     QStringLiteral("本次消费将扣除会员卡内消费次数：") + usesText +
                         QStringLiteral("次\r\r请确认以上消费信息，确定要支付请点[是]，"
                                        "放弃支付请点[否]")))
            return;
        sale.card = member_.member().card;
        sale.operatorName = operatorName_;
        sale.guide = ui->Dgy->currentText();
        sale.memo = ui->XFBz->toPlainText();
        // The uses stored now decide: the same uses cannot be spent twice.
        switch (recordUsesSale(db_, sale)) {
        case UsesSaleResult::Recorded:
            break;
        case UsesSaleResult::NotEnoughUses:
            ui::refuse(kRefusal, notEnough, ui->XFcs);
            return;
        case UsesSaleResult::MemberGone:
            return ui::showError(memberGoneText(sale.card));
        }
        // The receipt reads the fields before Btn_CSHClick clears them, so it must come first. The
        // uses left are the looked-up uses minus this sale's.
        if (ui->Print_FLag2->isChecked())
            btn_PrintClick(
                core::formatGeneral(member_.member().uses - core::Quantity::fromInteger(sale.uses)));
        ui::notice(QStringLiteral("支付成功。\r\r点击【确定】进行下位会员。"));
        Btn_CSHClick();
    });
}

void TFrm_HYXf3::btn_PrintClick(const QString& usesLeft) {
    // The sale is stored: a receipt that fails is reported and does not undo it.
    ui::guarded(this, [this, &usesLeft] {
        // With no receipt printer registered, nothing is printed and nothing is said.
        if (const core::ReceiptPrinter& print = shell::Subsystems::receiptPrinter())
            print(db_, core::ReceiptKind::Uses,
                  {{QStringLiteral("Kid"), ui->HyIDedt->text()},
                   {QStringLiteral("name"), ui->HyName->text()},
                   {QStringLiteral("Cs"), ui->XFcs->text()},
                   {QStringLiteral("Sycs"), usesLeft},
                   {QStringLiteral("jf"), ui->HDJf->text()},
                   {QStringLiteral("op"), operatorName_},
                   {QStringLiteral("date"), core::formatDateTime(core::Clock::now())},
                   {QStringLiteral("bz"), ui->XFBz->toPlainText()}},
                  {});
    });
}

void TFrm_HYXf3::Btn_SKClick() {
    // Clearing the form is asked first, since it discards the member and everything typed.
    if (ui::ask(QStringLiteral("询问"), QStringLiteral("确实要重新刷卡吗？ ")))
        Btn_CSHClick();
}

void TFrm_HYXf3::keyPressEvent(QKeyEvent* e) {
    // Escape asks before clearing. It no longer reaches QDialog, which would otherwise close the
    // dialog.
    if (e->key() == Qt::Key_Escape) {
        Btn_SKClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace consumption
