/*
 * Turns what the operator typed into one member. findMemberKeys lists the matching rows, and a
 * single match is loaded directly. Several matches go to the member picker registered with the
 * shell, and the card it returns is looked up again by card.
 */
#include "storedvalue/ChooseMember.h"

#include "core/Session.h"
#include "shell/Subsystems.h"

namespace storedvalue {

MemberChoice chooseMemberAccount(core::Session& session, FindBy by, const QString& text, QWidget* caller) {
    core::Database& db = session.db();
    const QVector<qlonglong> keys = findMemberKeys(db, by, text);
    MemberChoice choice;
    choice.found = !keys.isEmpty();
    if (keys.size() == 1) {
        choice.member = memberAccount(db, keys.first());
    } else if (keys.size() > 1) {
        // Several members share a name or initials: never the first of them silently.
        if (const shell::MemberPicker& pick = shell::Subsystems::memberPicker()) {
            // An empty card means the picker closed without a choice. A card that no longer
            // matches a row makes value(0, -1) give -1.
            const QString card = pick(session, caller, keys);
            if (!card.isEmpty())
                choice.member = memberAccount(db, findMemberKeys(db, FindBy::Card, card).value(0, -1));
        }
    }
    return choice;
}

} // namespace storedvalue
