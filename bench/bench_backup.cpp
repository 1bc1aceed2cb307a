// Backup and restore of a generated shop of about 200 MB (33,000 members and 330,000 sales),
// each beside a plain copy of the same bytes in the same run. The backup closes the connection,
// copies, flushes and checks the copy whole; the restore checks the file, copies it beside the
// database, checks that copy, keeps the old file and renames. A copy that is also flushed to the
// disk is measured as well, to show what the flush alone costs.
#include "BenchSupport.h"
#include "core/DatabaseFiles.h"
#include "core/TDM.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A working copy of the shop, so the generated one is never replaced.
struct Live {
    QTemporaryDir dir{QStringLiteral(KAVELO_BENCH_DATA_DIR "/backup-XXXXXX")};
    std::unique_ptr<core::TDM> dm;
    QString backup;
    Live() {
        const QString shop = bench::shopDatabase(33000);
        const QString path = dir.filePath(QStringLiteral("Kvdata.db"));
        QFile::copy(shop, path);
        dm = std::make_unique<core::TDM>(path, QStringLiteral("QmzrTd"));
        backup = dir.filePath(QStringLiteral("kept.bak"));
        core::backupDatabase(*dm, backup);
        std::fprintf(stderr, "database: %.0f MB\n", core::fileSize(path) / 1e6);
    }
};

Live& live() {
    static Live l;
    return l;
}

void removeFile(benchmark::State& state, const QString& path) {
    state.PauseTiming();
    QFile::remove(path);
    state.ResumeTiming();
}

void BM_Backup(benchmark::State& state) {
    const QString target = live().dir.filePath(QStringLiteral("2026-12-13.bak"));
    for (auto _ : state) {
        core::backupDatabase(*live().dm, target);
        removeFile(state, target);
    }
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);

void plainCopy(benchmark::State& state, const QString& from, const QString& to) {
    for (auto _ : state) {
        QFile::copy(from, to);
        removeFile(state, to);
    }
}

void BM_Backup_baseline(benchmark::State& state) {
    plainCopy(state, live().dm->path(), live().dir.filePath(QStringLiteral("plain.bak")));
}
BENCHMARK(BM_Backup_baseline)->Name("BM_Backup/baseline")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Restore(benchmark::State& state) {
    for (auto _ : state)
        core::restoreDatabase(*live().dm, live().backup);
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Restore_baseline(benchmark::State& state) {
    plainCopy(state, live().backup, live().dir.filePath(QStringLiteral("plain.db")));
}
BENCHMARK(BM_Restore_baseline)->Name("BM_Restore/baseline")->Unit(benchmark::kMillisecond)->Iterations(3);

// For reference: a plain copy flushed to the disk.
void BM_SyncedCopy(benchmark::State& state) {
    const QString to = live().dir.filePath(QStringLiteral("synced.bak"));
    for (auto _ : state) {
        QFile::copy(live().backup, to);
        const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY);
        ::fsync(fd);
        ::close(fd);
        removeFile(state, to);
    }
}
BENCHMARK(BM_SyncedCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // No display needed, as in the other benchmark programs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithRatios(argc, argv);
}
