#pragma once

#include <QString>
#include <memory>

class QObject;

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

// Reads every page of the opened database in another thread at low priority, so that damage
// anywhere in the file is found without making the operator wait: it runs while the operator logs
// in and goes on behind the main window.
class WholeFileCheck {
public:
    explicit WholeFileCheck(const core::TDM& dm);
    ~WholeFileCheck();
    WholeFileCheck(const WholeFileCheck&) = delete;
    WholeFileCheck& operator=(const WholeFileCheck&) = delete;
    bool finished() const;
    // Waits for the end of the check; when the file is damaged, shows the missing-database
    // message with the reason and returns false.
    bool passed();

private:
    struct Run;
    std::unique_ptr<Run> run_;
};

// Watches the check from the event loop while the program works: when it ends having found
// damage, the operator is told as at start-up and the run ends (exit code 1). What was written
// meanwhile was committed as any operation is; each page read was checked by the engine anyway.
void endRunOnDamage(WholeFileCheck& check, QObject* context);

// The whole start-up sequence and the run; returns the process exit code.
int runKavelo();

} // namespace shell
