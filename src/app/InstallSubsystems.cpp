#include "app/InstallSubsystems.h"

void installSubsystems() {}
