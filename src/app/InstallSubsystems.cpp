#include "app/InstallSubsystems.h"

#include "members/Install.h"
#include "storedvalue/Install.h"

void installSubsystems() {
    members::install();
    storedvalue::install();
}
