#pragma once

// Plugs every subsystem's pages and dialogs into the main window.
void installSubsystems();
