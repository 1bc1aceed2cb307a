/*
 * Calls each subsystem's install function once, in a fixed order, so that their pages, dialogs and
 * printers are registered before main hands control to the shell.
 */
#include "app/InstallSubsystems.h"

#include "consumption/Install.h"
#include "goods/Install.h"
#include "members/Install.h"
#include "queries/Install.h"
#include "reminders/Install.h"
#include "settings/Install.h"
#include "storedvalue/Install.h"

void installSubsystems() {
    members::install();
    consumption::install();
    goods::install();
    queries::install();
    reminders::install();
    settings::install();
    storedvalue::install();
}
