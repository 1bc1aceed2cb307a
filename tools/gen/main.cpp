// kavelo-gen <database file> [--members N] [--sales N] [--goods N] [--seed S] [--until YYYY-MM-DD]
// Creates a new encrypted Kavelo database and fills it with a generated shop, for benchmarks,
// demonstrations and testers. The key is Database/Password of kavelo.ini beside this program (or
// the default). The records cover the year up to --until, by default yesterday.
#include "NewDatabase.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/Files.h"
#include "core/Settings.h"
#include "gen/ShopGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <exception>

namespace {

int usage() {
    std::fprintf(stderr, "usage: kavelo-gen <database file> [--members N] [--sales N] [--goods N] [--seed S] "
                         "[--until YYYY-MM-DD]\n");
    return 2;
}

bool readCount(const QString& text, int& out) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        return false;
    out = n;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString file;
    gen::ShopSize size;
    quint32 seed = 1;
    QDate until = core::Clock::today().addDays(-1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!file.isEmpty())
                return usage();
            file = arg;
            continue;
        }
        if (i + 1 >= args.size())
            return usage();
        const QString value = args.at(++i);
        bool ok = false;
        if (arg == QLatin1String("--members"))
            ok = readCount(value, size.members);
        else if (arg == QLatin1String("--sales"))
            ok = readCount(value, size.sales);
        else if (arg == QLatin1String("--goods"))
            ok = readCount(value, size.goods);
        else if (arg == QLatin1String("--seed"))
            seed = value.toUInt(&ok);
        else if (arg == QLatin1String("--until"))
            ok = (until = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"))).isValid();
        if (!ok) {
            std::fprintf(stderr, "kavelo-gen: bad value for %s: %s\n", qPrintable(arg), qPrintable(value));
            return usage();
        }
    }
    if (file.isEmpty())
        return usage();

    const QString path = QFileInfo(file).absoluteFilePath();
    const QString key = tools::keyForNewDatabase("kavelo-gen", path);
    if (key.isEmpty())
        return 1;

    QElapsedTimer timer;
    timer.start();
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Removes what it created when it fails; an existing file is never touched.
        core::createDatabase(path, key);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavelo-gen: %s\n", e.what());
        return 1;
    }
    gen::ShopReport report;
    try {
        core::Database db;
        db.open(path, key);
        // The file is new and nobody else has it open: a half-written shop is worthless, so no
        // write-ahead log (it would write every page twice) and no syncing; a large cache keeps
        // the indexes of the sales in memory while a million rows go in. The log is back on at
        // the end, as in a delivered file.
        db.execScript(
            QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;"));
        report = gen::generateShop(db, size, seed, until);
        db.execScript(QStringLiteral("PRAGMA journal_mode=WAL;"));
    } catch (const std::exception& e) {
        core::removeDatabaseFiles(path);
        std::fprintf(stderr, "kavelo-gen: %s\n", e.what());
        return 1;
    }
    std::printf("created %s in %.1f s: %lld members (%lld cards lost), %lld goods, %lld guides, %lld sales "
                "with %lld goods lines, %lld recharges, %lld points conversions, up to %s\n",
                qPrintable(path), timer.elapsed() / 1000.0, report.members, report.lostCards, report.goods,
                report.guides, report.sales, report.saleLines, report.recharges, report.conversions,
                qPrintable(until.toString(Qt::ISODate)));
    return 0;
}
