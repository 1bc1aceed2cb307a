#pragma once

// Shared by the benchmarks: a generated shop of a given size, made once and kept, and a
// reporter that prints each benchmark's ratio to its baseline.

#include "core/ServerAddress.h"

#include <QString>

class QWidget;
namespace core {
class Database;
class Session;
} // namespace core
#include <benchmark/benchmark.h>

namespace bench {

// The path of a generated shop with this many members (ten sales per member, a million at most)
// and goods, made on first use in the build folder's bench-data/.
QString shopDatabase(int members, int goods = 2000);
// The number of members the shop benchmarks run on: 100,000, or KAVELO_BENCH_MEMBERS.
int shopMembers();

// Opens a generated shop as the program opens it: the key, the start-up checks, and the indexes
// of a newer version for a shop made by an older one.
void openShop(core::Database& db, const QString& path);
// The shop of shopMembers() members, opened once for the whole run: the generated file, or with
// KAVELO_BENCH_ENGINE=postgresql its copy on the server the PG* variables name.
core::Database& shop();
// The generated file of shopMembers() members, opened once, whatever the engine.
core::Database& fileShop();
// A session on the shop of shop() with nobody logged in, over a connection of its own, for the
// forms that take one.
core::Session& shopSession();

// Whether KAVELO_BENCH_ENGINE asks for the server.
bool onServer();
// The schema on the server holding the shop of shopMembers() members (kavelo_bench_<members>),
// copied from the generated file the first time and kept for later runs.
core::ServerAddress serverShop();
void prepareServerShop();

// The card of the middle member of shop(). Cards are handed out in order from a number that
// differs with the shop's size: the whole card, or its first four digits (some ten thousand
// cards), match alike at every size, where a fixed number may match nothing.
QString middleCard();

// A key pressed and released in a field, as the operator types it.
void pressKey(QWidget* field, int key, const QString& text);

// Runs the registered benchmarks; for each "X/baseline" pair prints "X: N.NN × baseline".
int runWithRatios(int argc, char** argv);

// Resident memory of this process in bytes, for peak-memory counters.
double residentBytes();

} // namespace bench
