/*
 * Runs the payment window of a cart sale. The constructor splits the charge into a card part and a
 * cash part with splitCharge and shows both, and SsXjChange keeps the change label current while
 * the operator edits the cash tendered. Btn_OKClick checks the cash, the coverage and, with a
 * member, the consumption password, then asks for confirmation and hands a Payment to record_,
 * closing only when that returns true. Btn_SKClick and reject both abandon after asking, and they
 * call abandon_ before the dialog closes.
 */
#include "consumption/TFrm_Xf3SK.h"

#include "consumption/SaleRules.h"
#include "consumption/SaleStore.h"
#include "core/Numbers.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/NumberEntry.h"
#include "ui_TFrm_Xf3SK.h"

namespace consumption {

namespace {
// How this form says no to what was typed.
const ui::BoxLook kRefusal{QStringLiteral("提示"), ui::Icon::Question};
} // namespace

TFrm_Xf3SK::TFrm_Xf3SK(const Charge& charge, std::function<bool(const Payment&)> record,
                       std::function<void()> abandon, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrm_Xf3SK>())
    , charge_(charge)
    , record_(std::move(record))
    , abandon_(std::move(abandon)) {
    ui->setupUi(this);
    // No title-bar buttons: the window ends through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Fixes the size that setupUi gave, so the window cannot be resized.
    setFixedSize(size());
    ui::installCharFilter(ui->SsXj, QStringLiteral("0123456789."));
    ui::installEnterToNext(ui->XFMm);
    QWidget::setTabOrder(ui->SsXj, ui->XFMm);
    QWidget::setTabOrder(ui->XFMm, ui->Btn_OK);

    // Computed once and reused for the label and the confirmation question, so both show the same
    // text.
    chargedText_ = core::formatTwoDecimals(charge_.charged);
    ui->LBSSje->setText(chargedText_);
    // The card pays first; what it cannot cover is cash.
    const ChargeSplit split =
        splitCharge(charge_.charged, charge_.charged, charge_.withMember ? charge_.balance : core::Money(),
                    core::Money(), charge_.withMember);
    // card_ and cardText_ are fixed here and never recomputed; the cash field starts at
    // split.cash, the part the card leaves.
    card_ = split.card;
    cardText_ = shownAs(card_, charge_.charged, chargedText_);
    ui->KIDJe->setText(cardText_);
    ui->SsXj->setText(core::formatGeneral(split.cash));
    // The password field and its label show only for a member sale, which matches the password
    // check in Btn_OKClick.
    ui->XFMm->setVisible(charge_.withMember);
    ui->LbXFMm->setVisible(charge_.withMember);
    // Called once by hand because textChanged is connected only below, so the change label is
    // filled for the starting cash.
    SsXjChange();

    connect(ui->SsXj, &QLineEdit::textChanged, this, &TFrm_Xf3SK::SsXjChange);
    connect(ui->Btn_OK, &QPushButton::clicked, this, &TFrm_Xf3SK::Btn_OKClick);
    connect(ui->Btn_SK, &QPushButton::clicked, this, &TFrm_Xf3SK::Btn_SKClick);
    // Focus and a full selection let the operator replace the suggested cash by typing.
    ui->SsXj->setFocus();
    ui->SsXj->selectAll();
}

TFrm_Xf3SK::~TFrm_Xf3SK() = default;

void TFrm_Xf3SK::SsXjChange() {
    // An empty cash field counts as no cash. A half-typed text leaves the change as it was.
    try {
        ui->LbZLJe->setText(
            core::formatGeneral(changeFor(typedAmount(ui->SsXj->text()), card_, charge_.charged)));
    } catch (const core::ConversionError&) {
    }
}

void TFrm_Xf3SK::Btn_OKClick() {
    ui::guarded(this, [this] {
        Payment p;
        // Trimmed only to test for emptiness; a non-empty cashText keeps the text exactly as
        // typed, for the receipt.
        const QString cash = ui->SsXj->text().trimmed();
        p.cashText = cash.isEmpty() ? QStringLiteral("0") : ui->SsXj->text();
        // An empty field skips parsing and leaves p.cash at its default; a failed readNumber ends
        // the click.
        if (!cash.isEmpty() && !ui::readNumber(ui->SsXj, QStringLiteral("实收现金"), p.cash))
            return;
        if (p.cash.isNegative()) {
            ui::warning(QStringLiteral("实收现金不能是负数，请重新输入 。"));
            ui->SsXj->setFocus();
            return;
        }
        // Checked before the password, so a short payment is refused first, with focus on the cash
        // field.
        if (!paymentCovers(p.cash, card_, charge_.charged)) {
            ui::refuse(kRefusal,
                       QStringLiteral("[实收现金]+[扣除卡内金额]小于[应收金额]\r\r收款错误，请检查。"),
                       ui->SsXj);
            return;
        }
        if (charge_.withMember && !consumptionPasswordMatches(ui->XFMm->text(), charge_.passwordHash)) {
            ui::refuse(kRefusal, QStringLiteral("消费密码不正确，请重新输入 。"), ui->XFMm);
            return;
        }
        p.card = card_;
        p.cardText = cardText_;
        // The change is computed again from the parsed cash, not taken from the label, which may
        // still hold a value from an earlier text.
        p.changeText = core::formatGeneral(changeFor(p.cash, card_, charge_.charged));
        if (!ui::ask(QStringLiteral("提示"),
                     paymentQuestion(chargedText_, p.cardText, p.cashText, p.changeText, charge_.withMember)))
            return;
        p.print = ui->Print_FLag2->isChecked();
        // When record_ returns false the window stays open, so the operator can try again.
        if (record_(p))
            accept();
    });
}

void TFrm_Xf3SK::Btn_SKClick() {
    if (!ui::ask(QStringLiteral("询问"), QStringLiteral("确定要放弃本次购买吗？ ")))
        return;
    // abandon_ runs before the window closes; answering no keeps the window open and calls
    // nothing.
    abandon_();
    QDialog::reject();
}

// Esc and closing go through the same question as the abandon button; Btn_SKClick calls
// QDialog::reject directly, so it does not loop back here.
void TFrm_Xf3SK::reject() {
    Btn_SKClick();
}

} // namespace consumption
