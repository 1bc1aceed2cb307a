/*
 * Drives the points page. A search fills the member's card, name, points and balance into the
 * page's fields, and conversion reads those fields back, asks for confirmation and calls
 * convertPoints, whose result picks the message shown. BtnSetJFDHClick is the reset run by
 * activate and after a conversion or a NoPoints result; it clears the fields, disables conversion
 * until a member is found, and reloads the rate. Each handler runs inside ui::guarded, so a
 * std::exception thrown in it ends there in the error box.
 */
#include "storedvalue/TFrm_PointsPage.h"

#include "core/Numbers.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "storedvalue/AccountStore.h"
#include "storedvalue/ChooseMember.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui_TFrm_PointsPage.h"

namespace storedvalue {

namespace {
const QString kNoPoints = QStringLiteral("当前会员积分为0，不能进行积分兑换 ！");
}

TFrm_PointsPage::TFrm_PointsPage(core::Session& session, QWidget* parent)
    : shell::PageContent(parent)
    , ui(std::make_unique<Ui::TFrm_PointsPage>())
    , session_(session) {
    ui->setupUi(this);
    // Enter on the find-by list moves the focus on to the next field.
    ui::installEnterToNext(ui->JFDH_CbList);
    // A card reader types the number and Enter: that finds the member.
    ui::installEnterRuns(ui->HYIdedt2, [this] { BtnFindHY2Click(); });
    connect(ui->BtnFindHY2, &QPushButton::clicked, this, &TFrm_PointsPage::BtnFindHY2Click);
    connect(ui->BtnSetJFDH, &QPushButton::clicked, this, &TFrm_PointsPage::BtnSetJFDHClick);
    connect(ui->BtnBounsToMoney, &QPushButton::clicked, this, &TFrm_PointsPage::BtnBounsToMoneyClick);
}

TFrm_PointsPage::~TFrm_PointsPage() = default;

core::Database& TFrm_PointsPage::db() {
    return session_.db();
}

void TFrm_PointsPage::activate() {
    BtnSetJFDHClick();
}

void TFrm_PointsPage::BtnSetJFDHClick() {
    for (QLineEdit* e : {ui->HYIdedt2, ui->HyID2, ui->HyName2, ui->DqBouns, ui->KnJe})
        e->clear();
    // Conversion stays off until BtnFindHY2Click loads a member, so the button never acts on an
    // empty card field.
    ui->BtnBounsToMoney->setEnabled(false);
    ui->HYIdedt2->setFocus();
    // The fields are cleared before the rate is read, so a failing read leaves an empty page with
    // no rate shown.
    ui::guarded(this, [this] {
        const QString rate = pointsRateText(db());
        ui->Bouns_Ratio->setText(rate);
        ui->lbBouns_Ratio->setText(rate + QStringLiteral("元"));
    });
}

void TFrm_PointsPage::BtnFindHY2Click() {
    ui::guarded(this, [this] {
        const QString text = ui->HYIdedt2->text();
        if (text.isEmpty()) {
            ui->HYIdedt2->setFocus();
            return;
        }
        const MemberChoice choice =
            chooseMemberAccount(session_, static_cast<FindBy>(ui->JFDH_CbList->currentIndex()), text, this);
        // The search text is cleared whatever the outcome, ready for the next card.
        ui->HYIdedt2->clear();
        ui->HYIdedt2->setFocus();
        if (!choice.found) {
            // A member found before stays on the page, convertible.
            ui::notice(ui->JFDH_CbList->currentText() + QStringLiteral("【") + text +
                       QStringLiteral("】不存在，请重新输入 ！"));
            return;
        }
        if (!choice.member)
            return; // the picker closed without a choice: the page stays as it was
        const MemberAccount* member = &*choice.member;
        ui->HyID2->setText(member->card);
        ui->HyName2->setText(member->name);
        // These texts are what BtnBounsToMoneyClick reads back: DqBouns for the points shown and
        // HyID2 for the card converted.
        ui->DqBouns->setText(core::formatGeneral(member->points));
        ui->KnJe->setText(core::formatGeneral(member->balance));
        ui->BtnBounsToMoney->setEnabled(true);
    });
}

void TFrm_PointsPage::BtnBounsToMoneyClick() {
    ui::guarded(this, [this] {
        const QString pointsText = ui->DqBouns->text();
        // Only the exact text "0" counts as no points here; a zero written any other way passes
        // and is caught by convertPoints returning NoPoints.
        if (pointsText.isEmpty() || pointsText == QLatin1String("0")) {
            ui::notice(kNoPoints);
            return;
        }
        // Both convert before anything is asked or written; a text that is no number ends here.
        const core::Quantity points = core::toNumber(pointsText);
        const core::Money rate = core::toNumber(ui->Bouns_Ratio->text());
        // The amount offered is computed from the points on the page, which can differ from what
        // convertPoints converts if the stored points changed since the search.
        if (!ui::ask(QStringLiteral("提示"),
                     QStringLiteral("确定要将积分兑换成卡内余额吗？\r\r可兑换金额：") +
                         core::formatGeneral(points.times(rate)) + QStringLiteral("元")))
            return;
        // The points stored now are converted, so a second conversion finds none to pay out.
        const QString card = ui->HyID2->text();
        // MemberGone and PointsMoving return without the reset, leaving the member on the page so
        // the operator can try again.
        switch (convertPoints(db(), card, rate, session_.op())) {
        case ConversionResult::Converted:
            break;
        case ConversionResult::NoPoints:
            ui::notice(kNoPoints);
            BtnSetJFDHClick();
            return;
        case ConversionResult::MemberGone:
            return ui::showError(QStringLiteral("会员卡号【%1】已不存在。").arg(card));
        case ConversionResult::PointsMoving:
            return ui::showError(
                QStringLiteral("会员卡号【%1】的积分正在别处变动，本次兑换没有进行，请重试。").arg(card));
        }
        ui::notice(QStringLiteral("积分兑换成功 ！"));
        BtnSetJFDHClick();
    });
}

} // namespace storedvalue
