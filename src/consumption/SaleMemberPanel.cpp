/*
 * Runs the member part of a sale dialog over widgets it is handed but does not create. lookUp
 * resolves the typed card through lookUpSaleMember, fills the read-only fields and locks the card;
 * reset returns everything to no member. The found member is kept in member_, but loaded() reads
 * the name field, so the two agree only because lookUp and reset set both. pick feeds a picked
 * card into the same lookup, and fillGuideList fills a guide combo with a matching number list.
 */
#include "consumption/SaleMemberPanel.h"

#include "core/Numbers.h"
#include "core/Session.h"
#include "shell/Subsystems.h"
#include "ui/Messages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace consumption {

SaleMemberPanel::SaleMemberPanel(core::Session& session, Fields fields, QString emptyNumber)
    : session_(session)
    , f_(fields)
    , emptyNumber_(std::move(emptyNumber)) {}

bool SaleMemberPanel::loaded() const {
    return !f_.name->text().isEmpty();
}

bool SaleMemberPanel::cardPending() const {
    const QString card = f_.card->text();
    // Without a member member_ is empty, so any typed number differs from its card.
    return !card.isEmpty() && card != member_.card;
}

std::optional<SaleMember> SaleMemberPanel::lookUp() {
    const QString card = f_.card->text();
    if (card.isEmpty()) {
        f_.card->setFocus();
        return std::nullopt;
    }
    SaleMember m;
    // A database error leaves this call before any field has changed.
    const LookupResult found = lookUpSaleMember(session_.db(), card, m);
    if (found != LookupResult::Found) {
        ui::notice(QStringLiteral("会员卡号【") + card +
                   (found == LookupResult::Lost ? QStringLiteral("】处于挂失状态，不可用。")
                                                : QStringLiteral("】不存在，请重新输入 ！")));
        // A card refused in place of a loaded member (picked again) leaves no member: the sale
        // must not go on under the other member's fields.
        if (loaded())
            reset();
        f_.card->clear();
        f_.card->setFocus();
        return std::nullopt;
    }
    // loaded() still reports the previous member here, because member_ and the name field are set
    // only below. A category with no factor resets the field to 1 only when it replaces such a
    // member; with no member loaded, the field is left as it is.
    if (f_.discount) {
        if (const std::optional<core::Money> factor = categoryDiscount(session_.db(), m.category))
            f_.discount->setText(core::formatGeneral(*factor));
        else if (loaded())
            f_.discount->setText(QStringLiteral("1"));
    }
    member_ = m;
    f_.name->setText(m.name);
    f_.category->setText(m.category);
    f_.state->setText(QStringLiteral("有效，可以正常使用"));
    f_.balance->setText(core::formatGeneral(m.balance));
    f_.uses->setText(core::formatGeneral(m.uses));
    f_.points->setText(core::formatGeneral(m.points));
    // The card and 查询 stay locked while a member is loaded; pick reopens the card field and reset
    // reopens both.
    f_.card->setEnabled(false);
    f_.find->setEnabled(false);
    showPassword(true);
    return m;
}

std::optional<SaleMember> SaleMemberPanel::pick(QWidget* dialog) {
    if (const shell::MemberPicker& choose = shell::Subsystems::memberPicker()) {
        // With no picker, or nothing picked, the lookup still runs on the card already in the
        // field.
        const QString card = choose(session_, dialog, {});
        if (!card.isEmpty()) {
            // Picking again replaces the member shown.
            f_.card->setEnabled(true);
            f_.card->setText(card);
        }
    }
    return lookUp();
}

void SaleMemberPanel::reset() {
    member_ = SaleMember();
    f_.card->setEnabled(true);
    f_.find->setEnabled(true);
    for (QLineEdit* e : {f_.card, f_.name, f_.category, f_.state})
        e->clear();
    // emptyNumber_ is written rather than clearing, so these show "0" or blank as the dialog
    // chose.
    for (QLineEdit* e : {f_.balance, f_.uses, f_.points})
        e->setText(emptyNumber_);
    if (f_.password)
        f_.password->clear();
    if (f_.discount)
        f_.discount->setText(QStringLiteral("1"));
    showPassword(false);
    f_.card->setFocus();
}

void SaleMemberPanel::showPassword(bool shown) {
    if (f_.password)
        f_.password->setVisible(shown);
    if (f_.passwordLabel)
        f_.passwordLabel->setVisible(shown);
}

void fillGuideList(core::Database& db, QComboBox* list, QStringList& numbers) {
    const Guides guides = listGuides(db);
    list->clear();
    list->addItems(guides.names);
    numbers = guides.numbers;
    // The empty item goes last with an empty number at the same index, so a combo index always
    // indexes numbers too.
    list->addItem(QString());
    numbers << QString();
    // Index -1 selects nothing, not even the empty item.
    list->setCurrentIndex(-1);
}

} // namespace consumption
