/*
 * Gives the benchmarks one shop database per size, made once and reused. shopDatabase generates a
 * missing file, and openShop opens it with the shared key and upgrades an older schema. fileShop,
 * shop and shopSession keep their connections in function-local statics, so all benchmarks in a
 * run share them. With KAVELO_BENCH_ENGINE=postgresql, shop first copies the file shop into a
 * schema on the server that is kept between runs. RatioReporter keeps each benchmark's real time
 * and, at the end, divides it by its baseline twin's.
 */
#include "BenchSupport.h"

#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/ServerMigration.h"
#include "core/Session.h"
#include "core/TDM.h"
#include "gen/ShopGenerator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMap>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace bench {

const char* const kKey = "QmzrTd";

int shopMembers() {
    const int n = qEnvironmentVariableIntValue("KAVELO_BENCH_MEMBERS");
    // An unset or non-numeric variable reads as 0, so it falls back to 100,000 like any value
    // below 1.
    return n > 0 ? n : 100000;
}

QString shopDatabase(int members, int goods) {
    const QString dir = QStringLiteral(KAVELO_BENCH_DATA_DIR);
    QDir().mkpath(dir);
    // The shops made before goods were a size of their own keep their names.
    const QString path = goods == 2000
                             ? QStringLiteral("%1/shop-%2.db").arg(dir).arg(members)
                             : QStringLiteral("%1/shop-%2-goods-%3.db").arg(dir).arg(members).arg(goods);
    if (QFileInfo::exists(path))
        return path;
    std::fprintf(stderr, "generating %s ...\n", qPrintable(path));
    QElapsedTimer timer;
    timer.start();
    // The shop is built under a ".part" name and renamed only once it is complete, so an
    // interrupted run leaves no file at path for the exists check to accept; any leftover ".part"
    // file is removed first.
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    core::createDatabase(partial, QString::fromLatin1(kKey));
    {
        core::Database db;
        db.open(partial, QString::fromLatin1(kKey));
        // Sales are ten per member, capped at a million: 33,000 members give 330,000 sales, and
        // 100,000 give 1,000,000.
        gen::generateShop(db, {members, std::min(members * 10, 1000000), goods}, 1, QDate(2026, 11, 30));
    }
    QFile::rename(partial, path);
    std::fprintf(stderr, "generated in %.1f s\n", timer.elapsed() / 1000.0);
    return path;
}

void openShop(core::Database& db, const QString& path) {
    db.open(path, QString::fromLatin1(kKey));
    // A file made by an older build reports a lower version and is upgraded in place, so the next
    // open skips this.
    if (core::TDM::verify(db) < core::kSchemaVersion)
        core::upgradeSchema(db);
}

core::Database& fileShop() {
    static core::Database db;
    if (!db.isOpen())
        openShop(db, shopDatabase(shopMembers()));
    return db;
}

bool onServer() {
    return qEnvironmentVariable("KAVELO_BENCH_ENGINE")
               .compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

core::ServerAddress serverShop() {
    core::ServerAddress a;
    a.schema = QStringLiteral("kavelo_bench_%1").arg(shopMembers());
    return a;
}

void prepareServerShop() {
    core::Database admin;
    admin.openServer({});
    const QString schema = serverShop().schema;
    // Any row means an earlier run already made the schema; it is kept and not copied again.
    if (!core::Query(admin, QStringLiteral("select 1 from pg_namespace where nspname = :s"))
             .bind(QStringLiteral(":s"), schema)
             .open()
             .isEmpty())
        return;
    std::fprintf(stderr, "copying the shop into schema %s ...\n", qPrintable(schema));
    QElapsedTimer timer;
    timer.start();
    admin.execScript(
        QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public; CREATE SCHEMA %1;")
            .arg(schema));
    core::Database server;
    server.openServer(serverShop());
    try {
        core::migrateToServer(fileShop(), server);
        server.execScript(QStringLiteral("VACUUM (ANALYZE);"));
    } catch (...) {
        admin.execScript(QStringLiteral("DROP SCHEMA %1 CASCADE;").arg(schema));
        throw;
    }
    std::fprintf(stderr, "copied in %.1f s\n", timer.elapsed() / 1000.0);
}

core::Database& shop() {
    if (!onServer())
        return fileShop();
    static core::Database db;
    if (!db.isOpen()) {
        // The schema must exist and be filled before this connection opens on it.
        prepareServerShop();
        db.openServer(serverShop());
    }
    return db;
}

core::Session& shopSession() {
    static std::unique_ptr<core::TDM> dm;
    static std::unique_ptr<core::Session> session;
    if (!session) {
        // Called for its side effects only, so the TDM below opens a file or schema that is
        // already complete.
        shop(); // generated, upgraded or copied to the server first
        dm = onServer() ? std::make_unique<core::TDM>(serverShop())
                        : std::make_unique<core::TDM>(shopDatabase(shopMembers()), QString::fromLatin1(kKey));
        session = std::make_unique<core::Session>(*dm);
    }
    return *session;
}

QString middleCard() {
    // Computed once per run: with 100,000 members the offset is 50,000, which picks the 50,001st
    // card in ID order.
    static const QString card =
        core::Query(shop(), QStringLiteral("select 会员卡号 from Member order by ID limit 1 offset "
                                           "(select count(*) / 2 from Member)"))
            .open()
            .value(0, 0)
            .toString();
    return card;
}

void pressKey(QWidget* field, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
}

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times_[QString::fromStdString(r.benchmark_name())] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratios to the baselines (real time):\n");
        for (auto it = times_.cbegin(); it != times_.cend(); ++it) {
            if (it.key().contains(QLatin1String("/baseline")))
                continue;
            // "BM_X/arg" pairs with "BM_X/baseline/arg", "BM_X" with "BM_X/baseline".
            QString base = it.key();
            // "BM_X/10000/0" becomes "BM_X/baseline/10000/0". A name with no such partner in
            // times_ prints nothing.
            const int slash = base.indexOf(QLatin1Char('/'));
            base = slash < 0 ? base + QStringLiteral("/baseline")
                             : base.left(slash) + QStringLiteral("/baseline") + base.mid(slash);
            if (times_.contains(base))
                std::printf("  %-60s %6.2f ×\n", qPrintable(it.key()), it.value() / times_.value(base));
        }
    }

private:
    QMap<QString, double> times_;
};

} // namespace

int runWithRatios(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

double residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident page count. It is multiplied by the page size, and
    // an unreadable file or a short line gives 0.
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace bench
