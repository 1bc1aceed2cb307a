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
        const std::optional<Member> m = findMember(db_, card_);
        if (!m) {
            ui::notice(memberGoneMessage(card_));
            return;
        }
        ui->MemberID->setText(m->card);
        ui->HyName->setText(m->name);
        ui->Ye->setText(core::formatGeneral(m->balance));
        ui->Jf->setText(core::formatGeneral(m->points));
        ui->XfTimes->setText(core::formatGeneral(m->uses));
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
