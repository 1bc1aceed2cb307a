#pragma once

#include "storedvalue/AccountStore.h"

#include <optional>

class QWidget;

namespace core {
class Session;
}

namespace storedvalue {

// The member the operator means by what was typed: the only match, or the one picked among
// several in the member picker (over caller). found is false when nothing matches; a picker
// closed without a choice leaves found true and no member.
struct MemberChoice {
    bool found = false;
    std::optional<MemberAccount> member;
};
MemberChoice chooseMemberAccount(core::Session& session, FindBy by, const QString& text, QWidget* caller);

} // namespace storedvalue
