#pragma once

#include <QString>

namespace core {

// Where the program keeps its files. Started from a folder of its own (a build folder, a copied
// application folder), everything stays beside the executable, as always. Installed from the
// package under <prefix>/bin, which the user cannot write, its data (database, kavelo.ini,
// receipts, exports, backups) lives in the user's data folder instead, and the files it ships
// (receipt templates, calendar page, icons) are read from <prefix>/share/kavelo.

// The installed program's shipped files, <prefix>/share/kavelo; empty when not installed.
QString installedFilesDir();

// Gives an installed program's data folder what the program expects at its start: the folders,
// the receipt templates and the calendar page (never replacing the user's own), and a new
// database when there is none. Does nothing for a program started from its own folder. Throws
// when the database cannot be created.
void prepareDataFolder();

} // namespace core
