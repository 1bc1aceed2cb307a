#include "app/InstallSubsystems.h"

#include "members/Install.h"

void installSubsystems() {
    members::install();
}
