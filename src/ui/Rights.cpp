/*
 * Checks one operator right; when it is missing, shows that right's refusal text as a notice and
 * returns false.
 */
#include "ui/Rights.h"

#include "core/Permissions.h"
#include "ui/Messages.h"

namespace ui {

bool requirePermission(core::Database& db, qlonglong operatorKey, int id) {
    if (core::HasPermission(db, operatorKey, id))
        return true;
    notice(core::permissionRefusalText(id));
    return false;
}

} // namespace ui
