/*
 * Drives the recharge page. A search loads one member into read-only fields and the before/after
 * labels, and the three add entries preview the resulting balance, uses and points as they are
 * typed. The recharge button reads the four entries, confirms and calls recharge with the card in
 * Hy_ID. BtnSet2Click is the reset run by activate, by a failed search and after each stored
 * recharge; it zeroes the entries and disables them through setMemberLoaded until the next member
 * is found.
 */
#include "storedvalue/TFrm_RechargePage.h"

#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "storedvalue/AccountStore.h"
#include "storedvalue/ChooseMember.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui/NumberEntry.h"
#include "ui_TFrm_RechargePage.h"

namespace storedvalue {

TFrm_RechargePage::TFrm_RechargePage(core::Session& session, QWidget* parent)
    : shell::PageContent(parent)
    , ui(std::make_unique<Ui::TFrm_RechargePage>())
    , session_(session) {
    ui->setupUi(this);
    ui::installEnterToNext(ui->Hycz_cbList);
    // A card reader types the number and Enter: that finds the member.
    ui::installEnterRuns(ui->HyIDedt, [this] { BtnFindHyClick(); });
    // The money received gets the numeric filter too, though only the three add entries have
    // previews.
    for (QLineEdit* e : {ui->AddJe, ui->AddTimes, ui->AddBouns, ui->SSje})
        ui::installNumericFilter(e);
    // Enter walks the entries to the recharge button, which Enter presses.
    QWidget::setTabOrder(ui->SSje, ui->BtnHYCz);

    connect(ui->BtnFindHy, &QPushButton::clicked, this, &TFrm_RechargePage::BtnFindHyClick);
    connect(ui->AddJe, &QLineEdit::textEdited, this, &TFrm_RechargePage::AddJeKeyUp);
    connect(ui->AddTimes, &QLineEdit::textEdited, this, &TFrm_RechargePage::AddTimesKeyUp);
    connect(ui->AddBouns, &QLineEdit::textEdited, this, &TFrm_RechargePage::AddBounsKeyUp);
    connect(ui->BtnHYCz, &QPushButton::clicked, this, &TFrm_RechargePage::BtnHYCzClick);
    connect(ui->BtnSet2, &QPushButton::clicked, this, &TFrm_RechargePage::BtnSet2Click);
    connect(ui->btn_CzPrint, &QPushButton::clicked, this, &TFrm_RechargePage::btn_CzPrintClick);
    // The reset button works only while a member name is shown; BtnSet2Click clears the name and
    // so disables it.
    connect(ui->HyName, &QLineEdit::textChanged, this,
            [this](const QString& name) { ui->BtnSet2->setEnabled(!name.isEmpty()); });
}

TFrm_RechargePage::~TFrm_RechargePage() = default;

core::Database& TFrm_RechargePage::db() {
    return session_.db();
}

void TFrm_RechargePage::activate() {
    BtnSet2Click();
    // The operator label is set after the reset, which never touches it.
    ui->LbCzy->setText(session_.op());
}

void TFrm_RechargePage::setMemberLoaded(bool loaded) {
    // SSje is not in this list, so its enabled state is not changed here.
    for (QWidget* w : {static_cast<QWidget*>(ui->AddJe), static_cast<QWidget*>(ui->AddTimes),
                       static_cast<QWidget*>(ui->AddBouns), static_cast<QWidget*>(ui->BtnHYCz)})
        w->setEnabled(loaded);
}

void TFrm_RechargePage::BtnSet2Click() {
    for (QLineEdit* e : {ui->HyIDedt, ui->Hy_ID, ui->HyName, ui->Mobil, ui->Ye, ui->XfTimes, ui->Jf})
        e->clear();
    for (QLabel* l : {ui->LbYe, ui->LbXfTimes, ui->LbJF})
        l->setText(QStringLiteral("0"));
    // The after labels hold prompts until a member is loaded; BtnFindHyClick then overwrites them
    // with the current values.
    ui->LbAddje->setText(QStringLiteral("请输入充值金额"));
    ui->Lbaddtimes->setText(QStringLiteral("请输入增加的可消费次数"));
    ui->LbAddBouns->setText(QStringLiteral("请输入增加的会员积分"));
    // Each entry is set to 0 rather than cleared, so an entry left untouched adds nothing to the
    // recharge.
    for (QLineEdit* e : {ui->AddJe, ui->AddTimes, ui->AddBouns, ui->SSje})
        e->setText(QStringLiteral("0"));
    setMemberLoaded(false);
    ui->HyIDedt->setFocus();
}

void TFrm_RechargePage::BtnFindHyClick() {
    ui::guarded(this, [this] {
        const QString text = ui->HyIDedt->text();
        if (text.isEmpty()) {
            ui->HyIDedt->setFocus();
            return;
        }
        const MemberChoice choice =
            chooseMemberAccount(session_, static_cast<FindBy>(ui->Hycz_cbList->currentIndex()), text, this);
        if (!choice.found) {
            ui::notice(ui->Hycz_cbList->currentText() + QStringLiteral("【") + text +
                       QStringLiteral("】不存在，请重新输入 ！"));
            // A failed search resets the whole page, dropping any member loaded before; the points
            // page keeps that member instead.
            BtnSet2Click();
            return;
        }
        if (!choice.member) {
            // The picker closed without a choice: nothing is loaded, the search stays to retry.
            ui->HyIDedt->setFocus();
            return;
        }
        const MemberAccount* member = &*choice.member;
        ui->Hy_ID->setText(member->card);
        ui->HyName->setText(member->name);
        ui->Mobil->setText(member->mobile);
        const QString balance = core::formatGeneral(member->balance);
        const QString uses = core::formatGeneral(member->uses);
        const QString points = core::formatGeneral(member->points);
        ui->Ye->setText(balance);
        ui->XfTimes->setText(uses);
        ui->Jf->setText(points);
        ui->LbYe->setText(balance);
        // Each after label starts equal to its before label, matching the 0 in every entry.
        ui->LbAddje->setText(balance);
        ui->LbXfTimes->setText(uses);
        ui->Lbaddtimes->setText(uses);
        ui->LbJF->setText(points);
        ui->LbAddBouns->setText(points);
        setMemberLoaded(true);
        ui->AddJe->setFocus();
        // The amount is selected so the first keystroke replaces the 0.
        ui->AddJe->selectAll();
    });
}

void TFrm_RechargePage::previewAfter(QLineEdit* entry, QLabel* before, QLabel* after) {
    const QString text = entry->text();
    // A lone minus is the start of a negative number, so the preview waits for more.
    if (text == QLatin1String("-"))
        return;
    if (text.isEmpty()) {
        after->setText(text);
        return;
    }
    // Half-typed texts ("1.2.") leave the preview as it was; the recharge itself names the entry.
    try {
        // Example: before 120 and entry -20 show 100 after. The before value is read from its
        // label, so it is the value the search loaded.
        after->setText(core::formatGeneral(core::toNumber(before->text()) + core::toNumber(text)));
    } catch (const core::ConversionError&) {
    }
}

void TFrm_RechargePage::AddJeKeyUp() {
    const QString text = ui->AddJe->text();
    if (text == QLatin1String("-"))
        return;
    if (text.isEmpty()) {
        // Unlike the other entries, an emptied amount puts the balance back into the after label,
        // and SSje keeps its last text.
        ui->LbAddje->setText(ui->LbYe->text());
        return;
    }
    // Only the amount feeds the money received; the operator may change that afterwards.
    ui->SSje->setText(text);
    previewAfter(ui->AddJe, ui->LbYe, ui->LbAddje);
}

void TFrm_RechargePage::AddTimesKeyUp() {
    previewAfter(ui->AddTimes, ui->LbXfTimes, ui->Lbaddtimes);
}

void TFrm_RechargePage::AddBounsKeyUp() {
    previewAfter(ui->AddBouns, ui->LbJF, ui->LbAddBouns);
}

void TFrm_RechargePage::BtnHYCzClick() {
    ui::guarded(this, [this] {
        // Only the three add entries are filled with 0 when empty; SSje is not among them.
        for (QLineEdit* e : {ui->AddJe, ui->AddTimes, ui->AddBouns})
            if (e->text().isEmpty())
                e->setText(QStringLiteral("0"));
        // Every entry is checked before anything is asked or written.
        Recharge r;
        // The || stops at the first entry for which readNumber returns false, so later entries are
        // not read and nothing is asked.
        if (!ui::readNumber(ui->AddJe, QStringLiteral("充值金额"), r.amount) ||
            !ui::readNumber(ui->AddTimes, QStringLiteral("增加可消费次数"), r.uses) ||
            !ui::readNumber(ui->AddBouns, QStringLiteral("增加会员积分"), r.points) ||
            !ui::readNumber(ui->SSje, QStringLiteral("实收金额"), r.received))
            return;
        const QString card = ui->Hy_ID->text();
        // The question quotes the entries' own texts, not the numbers parsed into r.
        const QString question =
            QStringLiteral("充值信息：\r会员卡号：") + card + QStringLiteral("\r充值金额：") +
            ui->AddJe->text() + QStringLiteral("元\r充值消费次数：") + ui->AddTimes->text() +
            QStringLiteral("次\r充值积分：") + ui->AddBouns->text() +
            QStringLiteral("\r\r请确认以上充值信息，确实要充值请点[是]，放弃充值请点[否]");
        if (!ui::ask(QStringLiteral("提示"), question))
            return;
        // On Gone nothing was written; returning before the reset leaves the page as it was.
        if (recharge(db(), card, r, session_.op()) == core::SaveResult::Gone)
            return ui::showError(QStringLiteral("会员卡号【%1】已不存在。").arg(card));
        // The recharge is stored: a receipt that fails is reported and does not undo it.
        if (ui->CzCb1->isChecked())
            btn_CzPrintClick();
        ui::notice(QStringLiteral("会员卡号【") + card +
                   QStringLiteral("】充值成功。点[确定]可以继续给其它会员充值 ！"));
        BtnSet2Click();
    });
}

void TFrm_RechargePage::btn_CzPrintClick() {
    ui::guarded(this, [this] {
        // With no receipt printer registered the button does nothing.
        const core::ReceiptPrinter& print = shell::Subsystems::receiptPrinter();
        if (!print)
            return;
        // Every receipt field comes from the page's current texts, so the button prints whatever
        // is on the page, recharged or not; the date is the moment of printing.
        print(db(), core::ReceiptKind::Recharge,
              {{QStringLiteral("Kid"), ui->Hy_ID->text()},
               {QStringLiteral("name"), ui->HyName->text()},
               {QStringLiteral("je"), ui->AddJe->text()},
               {QStringLiteral("times"), ui->AddTimes->text()},
               {QStringLiteral("Jf"), ui->AddBouns->text()},
               {QStringLiteral("op"), session_.op()},
               {QStringLiteral("date"), core::formatDateTime(core::Clock::now())}},
              {});
    });
}

} // namespace storedvalue
