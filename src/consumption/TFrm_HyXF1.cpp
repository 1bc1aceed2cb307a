/*
 * Runs a sale whose amount due the operator types. A member comes from the card field (Enter or
 * the find button) or from the list, through SaleMemberPanel. Each key released in YSje recomputes
 * the charge from the due amount and the ZK discount into SSJe. A change to SSJe splits it into
 * points, discount, card deduction and cash, and a change to SsXJ recomputes the change.
 * Btn_OKClick reads every field again through readSale, checks the password and that the payment
 * covers the charge, asks, records through recordAmountSale, may print, and then clears the form
 * with btn_CSHClick; settings_ keeps its default values until load() reads them.
 */
#include "consumption/TFrm_HyXF1.h"

#include "consumption/SaleRules.h"
#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "shell/Subsystems.h"
#include "ui/ErrorBox.h"
#include "ui/FormSetup.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/NumberEntry.h"
#include "ui_TFrm_HyXF1.h"

#include <QKeyEvent>

namespace consumption {

namespace {
// How this form says no to what was typed.
const ui::BoxLook kRefusal{QStringLiteral("提示"), ui::Icon::Question};

// The braces follow the member order of SaleMemberPanel::Fields, so a swapped pair would show one
// member value in the other's widget.
SaleMemberPanel::Fields memberFields(Ui::TFrm_HyXF1& ui) {
    return {ui.HyIDedt, ui.BtnFindHy, ui.HyName, ui.HYFL,   ui.HYZt, ui.HYYe,
            ui.XfTimes, ui.HYJf,      ui.XFMm,   ui.LbXFMm, ui.ZK};
}

// Only blank text or exactly "0" counts as nothing due: "  " and "0" give true, while "0.00" gives
// false and is refused later by readSale's zero check.
bool nothingDue(const QString& text) {
    return text.trimmed().isEmpty() || text == QLatin1String("0");
}

// An entry the operator can type into, or a shown value that Tab skips.
void setEditable(QLineEdit* field, bool editable) {
    field->setReadOnly(!editable);
    field->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    // An empty style sheet gives back the default look; the window background makes a read-only
    // field look like a label.
    field->setStyleSheet(editable ? QString()
                                  : QStringLiteral("QLineEdit { background-color: palette(window); }"));
}

} // namespace

TFrm_HyXF1::TFrm_HyXF1(core::Session& session, QWidget* parent)
    : QDialog(parent)
    , ui(ui::setUpForm<Ui::TFrm_HyXF1>(this))
    , db_(session.db())
    , operatorName_(session.op())
    , member_(session, memberFields(*ui), QStringLiteral("0")) {
    setFixedSize(size());
    // A card reader types the number and Enter: that looks the member up.
    ui::installEnterRuns(ui->HyIDedt, [this] { BtnFindHyClick(); });
    // Only digits and the dot get through while typing, so minus signs and letters can only arrive
    // by paste, which readSale catches.
    for (QWidget* amount : {ui->YSje, ui->ZK, ui->SSJe, ui->KIDJe, ui->SsXJ, ui->HDJf})
        ui::installCharFilter(amount, QStringLiteral("0123456789."));
    // Enter moves on: the memo takes no line breaks from it.
    for (QWidget* w :
         {static_cast<QWidget*>(ui->Dgy), static_cast<QWidget*>(ui->XFBz), static_cast<QWidget*>(ui->XFMm)})
        ui::installEnterToNext(w);
    QWidget::setTabOrder(ui->XFMm, ui->Btn_OK);
    // YSje recomputes on key release, SSJe and SsXJ fill in "0" when focus leaves them empty, and
    // ZK takes the arrow keys; all of this is done in eventFilter.
    for (QObject* watched : {ui->YSje, ui->ZK, ui->SSJe, ui->SsXJ})
        watched->installEventFilter(this);
    // ZK, KIDJe and HDJf start as shown values. load() may give ZK keyboard focus, and showMember
    // may open HDJf for typing.
    setEditable(ui->ZK, false);
    setEditable(ui->KIDJe, false);
    setEditable(ui->HDJf, false);

    connect(ui->BtnFindHy, &QPushButton::clicked, this, &TFrm_HyXF1::BtnFindHyClick);
    connect(ui->BtnOpenList, &QToolButton::clicked, this, &TFrm_HyXF1::BtnOpenListClick);
    connect(ui->SSJe, &QLineEdit::textChanged, this, &TFrm_HyXF1::SSJeChange);
    connect(ui->SsXJ, &QLineEdit::textChanged, this, &TFrm_HyXF1::SsXJChange);
    connect(ui->btnUp1Up, &QToolButton::clicked, this, &TFrm_HyXF1::btnUp1UpClick);
    connect(ui->btnUp1Down, &QToolButton::clicked, this, &TFrm_HyXF1::btnUp1DownClick);
    connect(ui->Btn_OK, &QPushButton::clicked, this, &TFrm_HyXF1::Btn_OKClick);
    connect(ui->Btn_SK, &QPushButton::clicked, this, &TFrm_HyXF1::Btn_SKClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &QDialog::accept);
    // Puts the form into its fresh-sale state before the first member: every sum "0" and the focus
    // in the card field.
    btn_CSHClick();
}

TFrm_HyXF1::~TFrm_HyXF1() = default;

bool TFrm_HyXF1::load() {
    bool loaded = false;
    // If any read throws, guarded stops the lambda before loaded is set, so load() returns false.
    ui::guarded(this, [this, &loaded] {
        fillGuideList(db_, ui->Dgy, DgyID);
        settings_ = readSaleSettings(db_);
        ui->Lb2->setText(pointsHint(settings_.pointsRatio));
        // ZK stays read-only even here: only the arrow keys and the up/down buttons change it,
        // through stepDiscount.
        if (settings_.discountEditable) {
            ui->btnUp1->show();
            // The arrow keys step the discount, so the field is reachable from the keyboard.
            ui->ZK->setFocusPolicy(Qt::StrongFocus);
        }
        loaded = true;
    });
    return loaded;
}

bool TFrm_HyXF1::eventFilter(QObject* watched, QEvent* event) {
    // On key release the field already holds the key just typed, so the recomputation sees the new
    // text.
    if (watched == ui->YSje && event->type() == QEvent::KeyRelease)
        btnBtnYsjeClick();
    else if ((watched == ui->SSJe || watched == ui->SsXJ) && event->type() == QEvent::FocusOut)
        ui::zeroIfEmpty(static_cast<QLineEdit*>(watched)); // SSJeExit, SsXJExit
    else if (watched == ui->ZK && event->type() == QEvent::KeyPress && settings_.discountEditable) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepDiscount(key == Qt::Key_Up);
            // Returning true consumes the arrow key, so it steps the discount and does not move
            // the cursor in ZK.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_HyXF1::BtnFindHyClick() {
    // An empty optional from lookUp leaves the form as it was.
    ui::guarded(this, [this] { showMember(member_.lookUp()); });
}

void TFrm_HyXF1::BtnOpenListClick() {
    ui::guarded(this, [this] { showMember(member_.pick(this)); });
}

void TFrm_HyXF1::showMember(const std::optional<SaleMember>& member) {
    if (!member)
        return;
    // The amount charged follows the new discount at the next key in the amount due.
    // Typed points go to a member only: a sale without a card earns none.
    setEditable(ui->HDJf, settings_.pointsEditable);
    ui->YSje->setFocus();
}

void TFrm_HyXF1::btnBtnYsjeClick() {
    // Nothing due resets every sum to "0" and does not try to compute a charge.
    if (nothingDue(ui->YSje->text())) {
        showNoSums();
        return;
    }
    // A half-typed amount ("12.3.") leaves the sums as they were; the payment names the field.
    try {
        // chargedFor takes the due amount and the discount from ZK. The result is written in the
        // general number format that SSJe shows.
        const QString charged =
            core::formatGeneral(chargedFor(core::toNumber(ui->YSje->text()), core::toNumber(ui->ZK->text())));
        // The discount follows the amount due even when the charge stays the same (a factor of 0).
        if (ui->SSJe->text() == charged)
            SSJeChange();
        else
            ui->SSJe->setText(charged);
    } catch (const core::ConversionError&) {
    }
}

void TFrm_HyXF1::SSJeChange() {
    const QString chargedText = ui->SSJe->text();
    const QString dueText = ui->YSje->text();
    core::Money charged;
    core::Money due;
    ChargeSplit split;
    // typedAmount throws ConversionError on text it cannot read; the return then leaves every
    // derived field unchanged.
    try {
        charged = typedAmount(chargedText);
        due = typedAmount(dueText);
        // member_.loaded() tells splitCharge whether this is a no-card sale. The balance is read
        // from member() even when no member is loaded.
        split = splitCharge(charged, due, member_.member().balance, settings_.pointsRatio, member_.loaded());
    } catch (const core::ConversionError&) {
        return;
    }
    // Overwrites any points the operator typed, each time the charge changes.
    ui->HDJf->setText(QString::number(split.points));
    // Nothing charged: the discount is the whole amount due, shown as typed.
    ui->LbYhJE->setText(shownAs(split.discount, due, dueText));
    setCard(split.card, shownAs(split.card, charged, chargedText));
    ui->SsXJ->setText(core::formatGeneral(split.cash));
    // The change follows even when the cash text stayed the same.
    SsXJChange();
}

void TFrm_HyXF1::SsXJChange() {
    // Empty fields become "0" first, so an empty cash field reads as zero and not as a conversion
    // error.
    for (QLineEdit* e : {ui->SsXJ, ui->SSJe})
        ui::zeroIfEmpty(e);
    try {
        // The change uses card_, the numeric deduction, and not KIDJe's text; setCard keeps the
        // two in step.
        ui->LbZLJe->setText(core::formatGeneral(
            changeFor(typedAmount(ui->SsXJ->text()), card_, typedAmount(ui->SSJe->text()))));
    } catch (const core::ConversionError&) {
    }
}

void TFrm_HyXF1::showNoSums() {
    ui->SSJe->setText(QStringLiteral("0"));
    setCard(core::Money(), QStringLiteral("0"));
    for (QLineEdit* e : {ui->SsXJ, ui->HDJf})
        e->setText(QStringLiteral("0"));
    ui->LbYhJE->setText(QStringLiteral("0"));
    ui->LbZLJe->setText(QStringLiteral("0"));
}

void TFrm_HyXF1::setCard(core::Money card, const QString& shown) {
    card_ = card;
    ui->KIDJe->setText(shown);
}

void TFrm_HyXF1::stepDiscount(bool up) {
    // The discount is stepped by a hundredth and the charge is recomputed at once. With nothing
    // due, btnBtnYsjeClick only resets the sums.
    ui->ZK->setText(core::stepHundredth(ui->ZK->text(), up));
    btnBtnYsjeClick();
}

void TFrm_HyXF1::btnUp1UpClick() {
    stepDiscount(true);
}

void TFrm_HyXF1::btnUp1DownClick() {
    stepDiscount(false);
}

// Checks run in a fixed order and stop at the first problem: due present and non-zero, each field
// readable, no negatives, then whole points.
bool TFrm_HyXF1::readSale(AmountSale& sale) {
    const QString dueMissing = QStringLiteral("应收金额不能为空或0值，请重新输入 。");
    if (ui->YSje->text().trimmed().isEmpty())
        return ui::refuse(kRefusal, dueMissing, ui->YSje);
    if (!ui::readNumber(ui->YSje, QStringLiteral("本次应收金额"), sale.due))
        return false;
    // This catches a due amount such as "0.00" that parses as zero but passes nothingDue.
    if (sale.due.isZero())
        return ui::refuse(kRefusal, dueMissing, ui->YSje);
    core::Quantity points;
    // The card deduction as its field shows it: the amount the operator confirms is the one recorded,
    // and a field that shows no number refuses the payment like any other.
    if (!ui::readNumber(ui->SSJe, QStringLiteral("实收金额"), sale.charged) ||
        !ui::readNumber(ui->KIDJe, QStringLiteral("扣除会员卡内金额"), sale.cardDeduction) ||
        !ui::readNumber(ui->SsXJ, QStringLiteral("实收现金"), sale.cash) ||
        !ui::readNumber(ui->HDJf, QStringLiteral("消费获得积分"), points))
        return false;
    // A paste can bring a "-" past the key filter: money and points are never taken back here.
    const auto negative = [this](QLineEdit* field, const QString& caption) {
        ui::warning(caption + QStringLiteral("不能是负数，请重新输入 。"));
        field->setFocus();
        return false;
    };
    if (sale.due.isNegative())
        return negative(ui->YSje, QStringLiteral("本次应收金额"));
    if (sale.charged.isNegative())
        return negative(ui->SSJe, QStringLiteral("实收金额"));
    if (sale.cash.isNegative())
        return negative(ui->SsXJ, QStringLiteral("实收现金"));
    if (points.isNegative())
        return negative(ui->HDJf, QStringLiteral("消费获得积分"));
    // The record holds whole points: a fraction would be cut off without a word.
    if (points.units() % core::Quantity::kScale != 0) {
        ui::warning(QStringLiteral("消费获得积分必须是整数，请核对。"));
        ui->HDJf->setFocus();
        return false;
    }
    // Turns the checked Quantity into a whole count of points for the record.
    sale.points = points.wholeTimes(core::Quantity::fromInteger(1));
    // The discount follows from the numbers just read: due 100 and charged 90 give 10.
    sale.discount = sale.due - sale.charged;
    return true;
}

void TFrm_HyXF1::Btn_OKClick() {
    ui::guarded(this, [this] {
        // A card number typed but not yet looked up turns the first OK into a lookup; the payment
        // needs a second press.
        if (member_.cardPending()) {
            showMember(member_.lookUp());
            return;
        }
        for (QLineEdit* e : {ui->SSJe, ui->SsXJ, ui->HDJf})
            ui::zeroIfEmpty(e);
        AmountSale sale;
        if (!readSale(sale))
            return;
        const bool withMember = member_.loaded();
        // The password is checked only when a member is loaded; a no-card sale has none.
        if (withMember && !consumptionPasswordMatches(ui->XFMm->text(), member_.member().passwordHash)) {
            ui::refuse(kRefusal, QStringLiteral("消费密码不正确，请重新输入 。"), ui->XFMm);
            return;
        }
        // Cash plus the card deduction must reach the charge: cash 50 and card 30 against a charge
        // of 90 is refused, with focus on the cash field.
        if (!paymentCovers(sale.cash, sale.cardDeduction, sale.charged)) {
            ui::refuse(kRefusal,
                       QStringLiteral("[实收现金]+[扣除卡内金额]小于[实收金额]\r\r收款错误，请检查。"),
                       ui->SsXJ);
            return;
        }
        const QString question = paymentQuestion(
            ui->SSJe->text(), shownAs(sale.cardDeduction, sale.charged, ui->SSJe->text()), ui->SsXJ->text(),
            core::formatGeneral(changeFor(sale.cash, sale.cardDeduction, sale.charged)), withMember);
        if (!ui::ask(QStringLiteral("提示"), question))
            return;
        // Without a member, any card deduction or points shown on screen are dropped before
        // recording.
        if (withMember) {
            sale.card = member_.member().card;
        } else {
            sale.cardDeduction = core::Money();
            sale.points = 0;
        }
        sale.operatorName = operatorName_;
        sale.guide = ui->Dgy->currentText();
        sale.memo = ui->XFBz->toPlainText();
        switch (recordAmountSale(db_, sale)) {
        case AmountSaleResult::Recorded:
            break;
        case AmountSaleResult::BalanceShort:
            // Focus goes to the re-swipe button so the operator can start over with the card.
            ui::refuse(kRefusal, kBalanceSpentText, ui->Btn_SK);
            return;
        case AmountSaleResult::MemberGone:
            // The form keeps its values when the member is gone, so nothing typed is lost.
            return ui::showError(memberGoneText(sale.card));
        }
        // The receipt reads the fields, so it is printed before btn_CSHClick clears them.
        if (ui->Print_FLag2->isChecked())
            btn_PrintClick(sale);
        ui::notice(QStringLiteral("支付成功。\r\r点击【确定】进行下一位会员操作。"));
        btn_CSHClick();
    });
}

void TFrm_HyXF1::btn_PrintClick(const AmountSale& sale) {
    // The sale is stored: a receipt that fails is reported and does not undo it.
    ui::guarded(this, [this, &sale] {
        const core::ReceiptPrinter& print = shell::Subsystems::receiptPrinter();
        // An empty printer means none is set up: the receipt is skipped without a message.
        if (!print)
            return;
        const bool withMember = !sale.card.isEmpty();
        // The balance left is the balance loaded at lookup minus this deduction; it is not read
        // again from the database.
        const QString balanceLeft =
            withMember ? core::formatGeneral(member_.member().balance - sale.cardDeduction) : kNoCardSale;
        print(db_, core::ReceiptKind::ByAmount,
              {{QStringLiteral("Kid"), withMember ? sale.card : kNoCardSale},
               {QStringLiteral("KidJe"), withMember ? ui->KIDJe->text() : kNoCardSale},
               {QStringLiteral("Knye"), balanceLeft},
               {QStringLiteral("name"), ui->HyName->text()},
               {QStringLiteral("YsJe"), ui->YSje->text()},
               {QStringLiteral("Ssje"), ui->SSJe->text()},
               {QStringLiteral("Yhje"), ui->LbYhJE->text()},
               {QStringLiteral("ssxj"), ui->SsXJ->text()},
               {QStringLiteral("zl"), ui->LbZLJe->text()},
               {QStringLiteral("jf"), ui->HDJf->text()},
               {QStringLiteral("op"), operatorName_},
               {QStringLiteral("date"), core::formatDateTime(core::Clock::now())},
               {QStringLiteral("bz"), ui->XFBz->toPlainText()}},
              {});
    });
}

void TFrm_HyXF1::btn_CSHClick() {
    // Resets the member first, then closes points to typing, clears the memo and due amount, and
    // zeroes every sum through showNoSums.
    member_.reset();
    setEditable(ui->HDJf, false);
    ui->XFBz->clear();
    ui->YSje->clear();
    showNoSums();
    ui->HyIDedt->setFocus();
}

void TFrm_HyXF1::Btn_SKClick() {
    if (ui::ask(QStringLiteral("询问"), QStringLiteral("确定要重新刷卡吗？ ")))
        btn_CSHClick();
}

void TFrm_HyXF1::keyPressEvent(QKeyEvent* e) {
    // Esc asks before clearing, like the re-swipe button, and does not close the dialog.
    if (e->key() == Qt::Key_Escape) {
        Btn_SKClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace consumption
