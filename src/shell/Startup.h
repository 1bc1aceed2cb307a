#pragma once

#include <QString>
#include <memory>

namespace core {
class TDM;
}

namespace shell {

// The text shown when the database cannot be opened; the program then ends.
QString databaseUnavailableText();

// The text shown when kavelo.ini holds an empty database key; the program then ends.
QString emptyKeyText();

// The text shown when the database folder cannot be written; the program then ends.
QString folderNotWritableText(const QString& folder);

// Keeps the process's memory out of core files and away from other processes of the same user
// (ptrace, /proc/<pid>/mem): it holds the database key and typed passwords. Called first in main.
void forbidCoreDumps();

// Opens database/Kvdata.db beside the executable; on any failure shows the message and
// returns nullptr.
std::unique_ptr<core::TDM> openDatabase();

// Reads every page of the opened database in another thread, so that damage anywhere in the file
// is found at start-up without making the operator wait: it runs while the operator logs in.
class WholeFileCheck {
public:
    explicit WholeFileCheck(const core::TDM& dm);
    ~WholeFileCheck();
    WholeFileCheck(const WholeFileCheck&) = delete;
    WholeFileCheck& operator=(const WholeFileCheck&) = delete;
    // Waits for the end of the check; when the file is damaged, shows the missing-database
    // message with the reason and returns false.
    bool passed();

private:
    struct Run;
    std::unique_ptr<Run> run_;
};

// The whole start-up sequence and the run; returns the process exit code.
int runKavelo();

} // namespace shell
