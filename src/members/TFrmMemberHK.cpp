#include "members/TFrmMemberHK.h"

#include "core/Numbers.h"
#include "members/MemberRules.h"
#include "members/MemberStore.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/Messages.h"
#include "ui_TFrmMemberHK.h"

namespace members {

TFrmMemberHK::TFrmMemberHK(core::Database& db, const QString& card, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmMemberHK>())
    , db_(db)
    , card_(card) {
    ui->setupUi(this);
    // A card reader sends the number followed by Enter: that completes the replacement.
    ui::installEnterRuns(ui->NewID, [this] { BtnSave_HyClick(); });
    connect(ui->BtnSave_Hy, &QPushButton::clicked, this, &TFrmMemberHK::BtnSave_HyClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    ui->NewID->setFocus();
}

bool TFrmMemberHK::load() {
    bool found = false;
    ui::guarded(this, [this, &found] {
        const core::RecordSet rs = findMember(db_, card_);
        if (rs.isEmpty()) {
            ui::notice(memberGoneMessage(card_));
            return;
        }
        auto number = [&rs](const char* column) {
            return core::formatGeneral(rs.money(0, QString::fromUtf8(column)));
        };
        ui->MemberID->setText(rs.text(0, QStringLiteral("会员卡号")));
        ui->HyName->setText(rs.text(0, QStringLiteral("姓名")));
        ui->Ye->setText(number("余额"));
        ui->Jf->setText(number("积分"));
        ui->XfTimes->setText(number("次数"));
        found = true;
    });
    return found;
}

TFrmMemberHK::~TFrmMemberHK() = default;

void TFrmMemberHK::BtnSave_HyClick() {
    ui::guarded(this, [this] {
        // Checked and stored trimmed, like a new member's number, so that blanks cannot make a
        // second card that looks the same as another one.
        const QString newCard = ui->NewID->text().trimmed();
        if (newCard.isEmpty()) {
            ui::notice(QStringLiteral("请输入新的会员卡号。"));
            ui->NewID->setFocus();
            return;
        }
        if (cardInUse(db_, newCard)) {
            ui::message(QStringLiteral("提示"), QStringLiteral("当前会员卡号已被使用，请输入新卡号 ！"),
                        ui::Icon::Warning);
            ui->NewID->setFocus();
            return;
        }
        bool replaced = false;
        try {
            replaced = replaceCard(db_, card_, newCard) == core::SaveResult::Saved;
        } catch (const std::exception&) {
            // Told as the member gone is: nothing was changed, the replacement is one transaction.
        }
        if (!replaced) {
            ui::notice(QStringLiteral("会员换卡失败。"));
            return;
        }
        newCard_ = newCard;
        ui::notice(replacedMessage(newCard));
        accept();
    });
}

} // namespace members
