#pragma once

#include <QString>
#include <memory>

namespace core {

class TDM;

// The text shown when the database cannot be opened; the program then ends.
QString databaseUnavailableText();

// The text shown when kavelo.ini holds an empty database key; the program then ends.
QString emptyKeyText();

// Opens database/Kvdata.db beside the executable; on any failure shows the message and
// returns nullptr.
std::unique_ptr<TDM> openDatabase();

// The whole start-up sequence and the run; returns the process exit code.
int runKavelo();

} // namespace core
