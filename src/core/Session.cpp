/*
 * Gives the pages the database through TDM and the logged-in operator. setLoggedIn also names that
 * operator to the database, and each permission question is asked with the stored key, which is -1
 * until then.
 */
#include "core/Session.h"

#include "core/Clock.h"
#include "core/Permissions.h"
#include "core/TDM.h"

namespace core {

Session::Session(TDM& dm, QObject* parent)
    : QObject(parent)
    , dm_(dm) {}

Database& Session::db() const {
    return dm_.db();
}

void Session::setLoggedIn(const LoggedInOperator& who) {
    operator_ = who;
    dm_.db().setActor({who.number, who.userName});
}

bool Session::hasPermission(int id) const {
    return HasPermission(dm_.db(), operator_.key, id);
}

bool Session::checkPermission(int id) {
    if (hasPermission(id))
        return true;
    // The refusal reaches the windows only through the signal; the caller just gets false.
    emit refused(permissionRefusalText(id));
    return false;
}

QDateTime Session::now() const {
    return Clock::now();
}

} // namespace core
