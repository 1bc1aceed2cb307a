// Kills a process in the middle of real operations, again and again, and proves after each kill
// that the shop's database is whole and that every account and stock figure still equals what
// its records add up to.
//
// One program, three roles:
//   tst_crash                          the CTest run: 30 kills with a fixed seed
//   tst_crash --kills N [--seed S]     the same for N kills (scripts/crash-test)
//   tst_crash --child DB SEED JOURNAL  the worker that is killed: operations until it dies
#include "consumption/CartStore.h"
#include "consumption/SaleStore.h"
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "gen/ShopGenerator.h"
#include "members/MemberStore.h"
#include "storedvalue/AccountStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

using core::Query;
using core::RecordSet;

namespace {

const QString kOperator = QStringLiteral("系统管理员");

// Every figure is compared in hundredths: the records hold whole cents, the accounts sums of them.
qint64 hundredths(double v) {
    return std::llround(v * 100);
}

QString databaseKey() {
    return core::Settings::databasePassword();
}

// ---------------------------------------------------------------------------------------------
// The worker: a stream of the operations the sale, recharge, points and member dialogs run,
// through the same store functions, until the parent kills it.

class Workload {
public:
    Workload(core::Database& db, quint32 seed, QFile& journal)
        : db_(db)
        , rng_(seed)
        , seed_(seed)
        , journal_(journal) {
        Query(db_, QStringLiteral("select 会员卡号 from Member"))
            .forEachRow([this](const QVector<QVariant>& row) { cards_ << row.at(0).toString(); });
        Query(db_, QStringLiteral("select 编码 from Spb")).forEachRow([this](const QVector<QVariant>& row) {
            goods_ << row.at(0).toString();
        });
        const consumption::Guides guides = consumption::listGuides(db_);
        guides_ = guides.names;
        guides_ << QString();
        bool ok = false;
        rate_ = storedvalue::pointsRateText(db_).toDouble(&ok);
        if (!ok || rate_ <= 0)
            rate_ = 0.1;
    }

    void step() {
        const int r = below(100);
        if (r < 18)
            amountSale(false);
        else if (r < 23)
            amountSale(true);
        else if (r < 43)
            cartSale();
        else if (r < 58)
            usesSale();
        else if (r < 78)
            rechargeCard();
        else if (r < 88)
            convert();
        else if (r < 98)
            replace();
        else
            remove();
    }

private:
    int below(int n) { return n <= 0 ? 0 : int(rng_() % quint32(n)); }
    double money(int maxCents) { return below(maxCents + 1) / 100.0; }
    const QString& guide() { return guides_.at(below(int(guides_.size()))); }

    // A member the counter can serve now; drops cards that are gone.
    bool pickMember(consumption::SaleMember& m) {
        for (int tries = 0; tries < 5 && !cards_.isEmpty(); ++tries) {
            const int i = below(int(cards_.size()));
            switch (consumption::lookUpSaleMember(db_, cards_.at(i), m)) {
            case consumption::LookupResult::Found:
                return true;
            case consumption::LookupResult::Missing:
                cards_.removeAt(i);
                break;
            case consumption::LookupResult::Lost:
                break;
            }
        }
        return false;
    }

    // What the payment part of both money sales confirms: part on the card, the rest in cash.
    consumption::AmountSale paid(const consumption::SaleMember* m, double due) {
        consumption::AmountSale s;
        const double factor = m ? consumption::categoryDiscount(db_, m->category).value_or(1) : 1;
        s.card = m ? m->card : QString();
        s.due = due;
        s.charged = std::round(due * (factor > 0 ? factor : 1) * 100) / 100;
        s.discount = s.due - s.charged;
        if (m && m->balance > 0)
            s.cardDeduction = std::min(std::floor(m->balance * 100) / 100, money(int(s.charged * 100)));
        s.cash = s.charged - s.cardDeduction;
        s.points = m ? qlonglong(std::floor(s.charged / 10)) : 0;
        s.operatorName = kOperator;
        s.guide = guide();
        return s;
    }

    void amountSale(bool withoutCard) {
        consumption::SaleMember m;
        if (withoutCard || !pickMember(m)) {
            consumption::recordAmountSale(db_, paid(nullptr, money(50000) + 0.01));
            return;
        }
        consumption::recordAmountSale(db_, paid(&m, money(50000) + 0.01));
    }

    void cartSale() {
        consumption::SaleMember m;
        const bool member = below(5) > 0 && pickMember(m);
        QVector<consumption::CartLine> lines;
        const int count = 1 + below(3);
        for (int i = 0; i < count && !goods_.isEmpty(); ++i) {
            const auto g = consumption::findSaleGoods(db_, consumption::GoodsKey::Code,
                                                      goods_.at(below(int(goods_.size()))));
            if (!g || g->stock < 1)
                continue;
            consumption::CartLine l;
            l.sequence = consumption::nextSequence(lines);
            l.code = g->code;
            l.name = g->name;
            l.unit = g->unit;
            l.category = g->category;
            l.listPrice = g->price;
            l.finalPrice = g->price;
            l.quantity = 1 + below(int(std::min(3.0, g->stock)));
            l.amount = l.finalPrice * l.quantity;
            lines << l;
        }
        if (lines.isEmpty())
            return;
        const consumption::CartTotals totals = consumption::cartTotals(lines);
        consumption::CartSale s = paid(member ? &m : nullptr, totals.due);
        consumption::recordCartSale(db_, s, lines);
    }

    void usesSale() {
        consumption::SaleMember m;
        if (!pickMember(m) || m.uses < 1)
            return;
        consumption::UsesSale s;
        s.card = m.card;
        s.uses = 1 + below(int(std::min(3.0, m.uses)));
        s.points = below(3);
        s.operatorName = kOperator;
        s.guide = guide();
        consumption::recordUsesSale(db_, s);
    }

    // A recharge, or a refund (negative amounts) of at most what the card holds.
    void rechargeCard() {
        consumption::SaleMember m;
        if (!pickMember(m))
            return;
        storedvalue::Recharge r;
        if (below(4) == 0) {
            r.amount = -std::min(std::floor(m.balance * 100) / 100, money(5000));
            r.uses = -std::min(std::floor(m.uses), double(below(3)));
            r.points = -std::min(std::floor(m.points), double(below(20)));
        } else {
            r.amount = money(100000);
            r.uses = below(6);
            r.points = below(50);
        }
        r.received = r.amount;
        storedvalue::recharge(db_, m.card, r, kOperator);
    }

    void convert() {
        consumption::SaleMember m;
        if (pickMember(m))
            storedvalue::convertPoints(db_, m.card, rate_, kOperator);
    }

    void replace() {
        consumption::SaleMember m;
        if (!pickMember(m))
            return;
        const QString card = QStringLiteral("R%1-%2").arg(seed_).arg(++replaced_);
        if (members::cardInUse(db_, card))
            return;
        members::replaceCard(db_, m.card, card);
        cards_.removeAll(m.card);
        cards_ << card;
    }

    // Before the delete, the journal names the member and the sales it takes along: their goods
    // lines stay behind by design, and the checker must know which lines those are.
    void remove() {
        if (cards_.size() < 50)
            return;
        const int i = below(int(cards_.size()));
        const QString card = cards_.at(i);
        const RecordSet member = Query(db_, QStringLiteral("select rowid from Member where 会员卡号=:kh"))
                                     .bind(QStringLiteral(":kh"), card)
                                     .open();
        if (member.isEmpty()) {
            cards_.removeAt(i);
            return;
        }
        QByteArray note = "M " + member.value(0, 0).toString().toUtf8() + '\n';
        Query(db_, QStringLiteral("select 交易ID from DealJlb where 会员卡号=:kh"))
            .bind(QStringLiteral(":kh"), card)
            .forEachRow([&note](const QVector<QVariant>& row) {
                note += "S " + row.at(0).toString().toUtf8() + '\n';
            });
        // A plain write reaches the kernel at once; a killed process cannot lose it.
        if (journal_.write(note) != note.size() || !journal_.flush())
            throw std::runtime_error("journal write failed");
        members::deleteMember(db_, card);
        cards_.removeAt(i);
    }

    core::Database& db_;
    std::mt19937 rng_;
    quint32 seed_;
    QFile& journal_;
    QStringList cards_;
    QStringList goods_;
    QStringList guides_;
    double rate_ = 0.1;
    int replaced_ = 0;
};

int runChild(const QString& path, quint32 seed, const QString& journalPath) {
    try {
        QFile journal(journalPath);
        if (!journal.open(QIODevice::Append | QIODevice::Unbuffered))
            throw std::runtime_error("cannot open the journal");
        core::TDM dm(path, databaseKey());
        Workload work(dm.db(), seed, journal);
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        for (;;)
            work.step();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worker failed: %s\n", e.what());
        return 3;
    }
}

// ---------------------------------------------------------------------------------------------
// The checker.

struct Account {
    QString card;
    qint64 balance = 0, uses = 0, points = 0;
};

// What the opening database held, as offsets: each account minus what its records add up to,
// each stock plus what its lines took. Operations never change these offsets.
class Ledger {
public:
    void open(core::Database& db) {
        offsets_ = accountOffsets(db);
        stockOffsets_ = stockOffsets(db);
        orphansAtStart_ = orphanLines(db);
    }

    // Every broken invariant, one text each; journal: what the worker said it deleted.
    QStringList check(core::Database& db, const QByteArray& journal) const {
        QStringList broken;
        const RecordSet ic = Query(db, QStringLiteral("PRAGMA integrity_check")).open();
        if (ic.rowCount() != 1 || ic.value(0, 0).toString() != QLatin1String("ok"))
            broken << QStringLiteral("integrity_check: %1").arg(ic.value(0, 0).toString());

        QSet<qlonglong> deletedMembers;
        QSet<QString> deletedSales;
        for (const QByteArray& line : journal.split('\n')) {
            if (line.startsWith("M "))
                deletedMembers << line.mid(2).toLongLong();
            else if (line.startsWith("S "))
                deletedSales << QString::fromUtf8(line.mid(2));
        }

        const QHash<qlonglong, Account> now = accountOffsets(db);
        for (auto it = offsets_.cbegin(); it != offsets_.cend(); ++it) {
            const auto found = now.constFind(it.key());
            if (found == now.cend()) {
                if (!deletedMembers.contains(it.key()))
                    broken << QStringLiteral("member %1 vanished without a delete").arg(it.value().card);
                continue;
            }
            const Account& a = found.value();
            const Account& o = it.value();
            if (a.balance != o.balance || a.uses != o.uses || a.points != o.points)
                broken << QStringLiteral(
                              "member %1 (was %2): balance/uses/points off the records by %3/%4/%5 "
                              "hundredths")
                              .arg(a.card, o.card)
                              .arg(a.balance - o.balance)
                              .arg(a.uses - o.uses)
                              .arg(a.points - o.points);
        }
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (!offsets_.contains(it.key()))
                broken << QStringLiteral("member %1 appeared from nowhere").arg(it.value().card);

        const QHash<QString, qint64> stock = stockOffsets(db);
        for (auto it = stockOffsets_.cbegin(); it != stockOffsets_.cend(); ++it)
            if (stock.value(it.key(), -1) != it.value())
                broken << QStringLiteral("goods %1: stock + sold is %2 hundredths, was %3")
                              .arg(it.key())
                              .arg(stock.value(it.key(), -1))
                              .arg(it.value());

        Query(db, QStringLiteral("select 交易ID, count(*) from DealJlb group by 交易ID having count(*)>1"))
            .forEachRow([&broken](const QVector<QVariant>& row) {
                broken << QStringLiteral("transaction id %1 %2 times")
                              .arg(row.at(0).toString(), row.at(1).toString());
            });
        for (const QString& id : orphanLines(db))
            if (!orphansAtStart_.contains(id) && !deletedSales.contains(id))
                broken << QStringLiteral("goods lines of %1 without their sale").arg(id);
        for (const char* table : {"DealJlb", "ChargeJlb", "BonusDhb"})
            Query(db, QStringLiteral(
                          "select 会员卡号, count(*) from %1 where 会员卡号<>'无卡会员消费' and 会员卡号 "
                          "not in (select 会员卡号 from Member) group by 会员卡号")
                          .arg(QLatin1String(table)))
                .forEachRow([&broken, table](const QVector<QVariant>& row) {
                    broken << QStringLiteral("%1 rows of %2 for card %3, which does not exist")
                                  .arg(row.at(1).toString(), QLatin1String(table), row.at(0).toString());
                });
        return broken;
    }

private:
    // Keyed by the member row: a card replacement changes the number, never the row.
    static QHash<qlonglong, Account> accountOffsets(core::Database& db) {
        struct Sums {
            double balance = 0, uses = 0, points = 0;
        };
        QHash<QString, Sums> sums;
        Query(db,
              QStringLiteral(
                  "select 会员卡号, sum(充值金额), sum(次数), sum(积分) from ChargeJlb group by 会员卡号"))
            .forEachRow([&sums](const QVector<QVariant>& r) {
                Sums& s = sums[r.at(0).toString()];
                s.balance += r.at(1).toDouble();
                s.uses += r.at(2).toDouble();
                s.points += r.at(3).toDouble();
            });
        Query(db, QStringLiteral("select 会员卡号, sum(金额), sum(积分) from BonusDhb group by 会员卡号"))
            .forEachRow([&sums](const QVector<QVariant>& r) {
                Sums& s = sums[r.at(0).toString()];
                s.balance += r.at(1).toDouble();
                s.points -= r.at(2).toDouble();
            });
        Query(db, QStringLiteral("select 会员卡号, sum(扣卡金额), sum(扣卡次数), sum(获得积分) from DealJlb "
                                 "group by 会员卡号"))
            .forEachRow([&sums](const QVector<QVariant>& r) {
                Sums& s = sums[r.at(0).toString()];
                s.balance -= r.at(1).toDouble();
                s.uses -= r.at(2).toDouble();
                s.points += r.at(3).toDouble();
            });
        QHash<qlonglong, Account> accounts;
        Query(db, QStringLiteral("select rowid, 会员卡号, 余额, 次数, 积分 from Member"))
            .forEachRow([&](const QVector<QVariant>& r) {
                const QString card = r.at(1).toString();
                const Sums s = sums.value(card);
                accounts.insert(r.at(0).toLongLong(), {card, hundredths(r.at(2).toDouble() - s.balance),
                                                       hundredths(r.at(3).toDouble() - s.uses),
                                                       hundredths(r.at(4).toDouble() - s.points)});
            });
        return accounts;
    }

    static QHash<QString, qint64> stockOffsets(core::Database& db) {
        QHash<QString, double> sold;
        Query(db, QStringLiteral("select 商品编码, sum(数量) from DealMxb group by 商品编码"))
            .forEachRow(
                [&sold](const QVector<QVariant>& r) { sold[r.at(0).toString()] = r.at(1).toDouble(); });
        QHash<QString, qint64> stock;
        Query(db, QStringLiteral("select 编码, 库存 from Spb")).forEachRow([&](const QVector<QVariant>& r) {
            stock.insert(r.at(0).toString(), hundredths(r.at(1).toDouble() + sold.value(r.at(0).toString())));
        });
        return stock;
    }

    static QSet<QString> orphanLines(core::Database& db) {
        QSet<QString> ids;
        Query(db, QStringLiteral(
                      "select distinct 交易ID from DealMxb where 交易ID not in (select 交易ID from DealJlb)"))
            .forEachRow([&ids](const QVector<QVariant>& r) { ids << r.at(0).toString(); });
        return ids;
    }

    QHash<qlonglong, Account> offsets_;
    QHash<QString, qint64> stockOffsets_;
    QSet<QString> orphansAtStart_;
};

struct CrashResult {
    int kills = 0;
    int broken = 0;
    QStringList details; // the first few broken invariants
    QString work;        // what the workers got done, in rows
};

// The rows that show the workers' progress: sales, lines, recharges, conversions, members and
// replaced cards.
QVector<qint64> progress(core::Database& db) {
    QVector<qint64> counts;
    for (const char* sql :
         {"select count(*) from DealJlb", "select count(*) from DealMxb", "select count(*) from ChargeJlb",
          "select count(*) from BonusDhb", "select count(*) from Member",
          "select count(*) from Member where 会员卡号 like 'R%'"})
        counts << Query(db, QString::fromUtf8(sql)).open().value(0, 0).toLongLong();
    return counts;
}

QString progressText(const QVector<qint64>& before, const QVector<qint64>& after) {
    return QStringLiteral("net rows added: %1 sales, %2 sale lines, %3 recharges, %4 conversions; %5 members "
                          "deleted, %6 cards replaced")
        .arg(after[0] - before[0])
        .arg(after[1] - before[1])
        .arg(after[2] - before[2])
        .arg(after[3] - before[3])
        .arg(before[4] - after[4])
        .arg(after[5] - before[5]);
}

// A small generated shop, then kills rounds of the worker at random moments, checking after each.
CrashResult runKills(int kills, quint32 seed, const QString& program) {
    CrashResult result;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kvdata.db"));
    const QString journalPath = dir.filePath(QStringLiteral("deletes.txt"));
    core::createDatabase(path, databaseKey());
    {
        core::Database db;
        db.open(path, databaseKey());
        db.execScript(QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;"));
        gen::generateShop(db, {400, 3000, 40}, seed, QDate(2024, 6, 30));
    }
    Ledger ledger;
    QVector<qint64> start;
    {
        core::TDM dm(path, databaseKey());
        start = progress(dm.db());
        ledger.open(dm.db());
        const QStringList broken = ledger.check(dm.db(), QByteArray());
        if (!broken.isEmpty()) {
            result.broken += int(broken.size());
            result.details << QStringLiteral("before the first kill:") << broken;
            return result;
        }
    }

    std::mt19937 rng(seed);
    for (int round = 0; round < kills; ++round) {
        QProcess worker;
        worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        worker.start(program, {QStringLiteral("--child"), path, QString::number(rng()), journalPath});
        if (!worker.waitForStarted(30000))
            qFatal("cannot start the worker: %s", qPrintable(worker.errorString()));
        // Mostly in the middle of the operations; one kill in ten while the worker opens the file.
        if (rng() % 10 != 0) {
            while (!worker.canReadLine() && worker.state() == QProcess::Running)
                worker.waitForReadyRead(30000);
        }
        const int delayMs = int(rng() % 200);
        const bool endedByItself = worker.waitForFinished(delayMs) || worker.state() != QProcess::Running;
        if (endedByItself) {
            ++result.broken;
            result.details << QStringLiteral("round %1: the worker ended by itself (exit %2)")
                                  .arg(round)
                                  .arg(worker.exitCode());
        } else {
            ::kill(pid_t(worker.processId()), SIGKILL);
            worker.waitForFinished(30000);
        }
        ++result.kills;

        QFile journal(journalPath);
        const QByteArray deletes = journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
        QStringList broken;
        try {
            core::TDM dm(path, databaseKey());
            broken = ledger.check(dm.db(), deletes);
            result.work = progressText(start, progress(dm.db()));
        } catch (const std::exception& e) {
            broken << QStringLiteral("the database does not open: %1").arg(QString::fromUtf8(e.what()));
        }
        result.broken += int(broken.size());
        for (const QString& b : broken)
            if (result.details.size() < 20)
                result.details << QStringLiteral("after kill %1: %2").arg(round + 1).arg(b);
        if (!broken.isEmpty() && broken.first().startsWith(QLatin1String("the database does not open")))
            break;
    }
    return result;
}

} // namespace

class TestCrash : public QObject {
    Q_OBJECT
private slots:
    void killsLoseNothing();
};

void TestCrash::killsLoseNothing() {
    const CrashResult r = runKills(30, 20241213, QCoreApplication::applicationFilePath());
    for (const QString& d : r.details)
        qWarning("%s", qPrintable(d));
    qInfo("%s", qPrintable(r.work));
    QCOMPARE(r.kills, 30);
    QCOMPARE(r.broken, 0);
}

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]), quint32(std::strtoul(argv[3], nullptr, 10)),
                        QString::fromLocal8Bit(argv[4]));
    }
    if (argc >= 3 && std::strcmp(argv[1], "--kills") == 0) {
        QCoreApplication app(argc, argv);
        const int kills = std::atoi(argv[2]);
        const quint32 seed = argc >= 5 && std::strcmp(argv[3], "--seed") == 0
                                 ? quint32(std::strtoul(argv[4], nullptr, 10))
                                 : QRandomGenerator::system()->generate();
        std::printf("seed %u, %d kills\n", seed, kills);
        std::fflush(stdout);
        QElapsedTimer timer;
        timer.start();
        const CrashResult r = runKills(kills, seed, QCoreApplication::applicationFilePath());
        for (const QString& d : r.details)
            std::printf("%s\n", qPrintable(d));
        std::printf("%s\n", qPrintable(r.work));
        std::printf("seed %u: %d kills, %d broken invariants, %.1f s\n", seed, r.kills, r.broken,
                    timer.elapsed() / 1000.0);
        return r.broken == 0 && r.kills == kills ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    TestCrash t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_crash.moc"
