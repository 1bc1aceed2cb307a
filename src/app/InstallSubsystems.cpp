#include "app/InstallSubsystems.h"

#include "consumption/Install.h"
#include "members/Install.h"
#include "storedvalue/Install.h"

void installSubsystems() {
    members::install();
    consumption::install();
    storedvalue::install();
}
