#include "storedvalue/ChooseMember.h"

#include "shell/Subsystems.h"

namespace storedvalue {

MemberChoice chooseMemberAccount(core::Database& db, FindBy by, const QString& text, QWidget* caller) {
    const QVector<qlonglong> keys = findMemberKeys(db, by, text);
    MemberChoice choice;
    choice.found = !keys.isEmpty();
    if (keys.size() == 1) {
        choice.member = memberAccount(db, keys.first());
    } else if (keys.size() > 1) {
        // Several members share a name or initials: never the first of them silently.
        if (const shell::MemberPicker& pick = shell::Subsystems::memberPicker()) {
            const QString card = pick(db, caller, keys);
            if (!card.isEmpty())
                choice.member = memberAccount(db, findMemberKeys(db, FindBy::Card, card).value(0, -1));
        }
    }
    return choice;
}

} // namespace storedvalue
