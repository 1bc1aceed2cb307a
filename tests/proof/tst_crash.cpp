// Kills a process in the middle of real operations, again and again, and proves after each kill
// that the shop's database is whole and that every account and stock figure still equals what
// its records add up to.
//
// Then several workers at once against the same members, as tills sharing a server do, and the
// same proof once they are done.
//
// One program, four roles:
//   tst_crash                                  the CTest run: 30 kills with a fixed seed, and
//                                              two tills of fixed work
//   tst_crash --kills N [--tills T] [--seed S] N rounds of T workers killed (scripts/crash-test)
//   tst_crash --tills T --steps N [--seed S]   T workers at once, N operations each, no kills
//   tst_crash --child DB SEED JOURNAL [--steps N]
//                                              a worker: operations until it dies, or N of them
// DB is the file's path, or with KAVELO_TEST_ENGINE=postgresql the schema on the test server.
#include "consumption/CartStore.h"
#include "consumption/SaleStore.h"
#include "core/Database.h"
#include "core/DatabaseSetup.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "gen/ShopGenerator.h"
#include "members/MemberStore.h"
#include "queries/VoidStore.h"
#include "storedvalue/AccountStore.h"
#include "support/Fixture.h"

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
#include <memory>
#include <random>
#include <vector>

using core::Query;
using core::RecordSet;

namespace {

const QString kOperator = QStringLiteral("系统管理员");

using core::Money;
using core::Quantity;

// A journal line for every overspend the stores refused: the proof that the worker tried.
const QByteArray kRefusedLine = "O\n";
// A journal line for every operation another till's transaction stood in the way of (a
// deadlock): the store saved nothing of it.
const QByteArray kCollidedLine = "B\n";

QString databaseKey() {
    return core::Settings::databasePassword();
}

core::ServerAddress serverSchema(const QString& schema) {
    core::ServerAddress a;
    a.schema = schema;
    return a;
}

// The shop's database as a till opens it: the file, or the schema on the test server (the
// server itself named by the PG* variables).
std::unique_ptr<core::TDM> openShop(const QString& where) {
    if (test::onServer())
        return std::make_unique<core::TDM>(serverSchema(where));
    return std::make_unique<core::TDM>(where, databaseKey());
}

// A new, delivered database for one run: a file in a temporary folder, or a schema of its own on
// the test server, dropped at the end.
class Shop {
public:
    Shop() {
        if (test::onServer()) {
            schema_ = std::make_unique<test::ServerSchema>();
            core::createServerDatabase(schema_->address());
        } else {
            core::createDatabase(where(), databaseKey());
        }
    }
    // What a worker is told to open.
    QString where() const {
        return schema_ ? schema_->address().schema : dir_.filePath(QStringLiteral("Kvdata.db"));
    }
    QString journalPath() const { return dir_.filePath(QStringLiteral("journal.txt")); }
    // Without the program's checks: for generating the shop and damaging it.
    void openPlain(core::Database& db) const {
        if (schema_)
            db.openServer(schema_->address());
        else
            db.open(where(), databaseKey());
    }
    void generate(const gen::ShopSize& size, quint32 seed) const {
        core::Database db;
        openPlain(db);
        // The file needs no safety while the shop is made; the server syncs as it will.
        if (!schema_)
            db.execScript(QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;"));
        gen::generateShop(db, size, seed, QDate(2024, 6, 30));
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<test::ServerSchema> schema_;
};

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
        try {
            rate_ = Money::parse(storedvalue::pointsRateText(db_));
        } catch (const core::ConversionError&) {
        }
        if (rate_ <= Money())
            rate_ = Money::parse(QStringLiteral("0.1"));
    }

    void step() {
        const int r = below(100);
        if (r < 16)
            amountSale(false);
        else if (r < 21)
            amountSale(true);
        else if (r < 24)
            overspendBalance();
        else if (r < 41)
            cartSale(false);
        else if (r < 44)
            cartSale(true);
        else if (r < 55)
            usesSale(false);
        else if (r < 58)
            usesSale(true);
        else if (r < 74)
            rechargeCard();
        else if (r < 84)
            convert();
        else if (r < 92)
            replace();
        else if (r < 98)
            voidRecord();
        else
            remove();
    }

private:
    int below(int n) { return n <= 0 ? 0 : int(rng_() % quint32(n)); }
    Money money(int maxCents) { return Money::fromUnits(std::int64_t(below(maxCents + 1)) * 100); }
    static Money cents(int n) { return Money::fromUnits(std::int64_t(n) * 100); }
    // What a figure holds in whole cents or whole units, cut down, never below zero.
    static Money wholeCents(Money v) {
        return Money::fromUnits(std::max<std::int64_t>(0, v.units() / 100 * 100));
    }
    static int whole(Quantity v) {
        return int(std::max<std::int64_t>(0, v.wholeTimes(Quantity::fromInteger(1))));
    }
    void note(const QByteArray& line) {
        // One write each: several workers append to the same journal.
        if (journal_.write(line) != line.size() || !journal_.flush())
            throw std::runtime_error("journal write failed");
    }
    void noteRefusal() { note(kRefusedLine); }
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
    consumption::AmountSale paid(const consumption::SaleMember* m, Money due) {
        consumption::AmountSale s;
        const Money one = Money::fromInteger(1);
        Money factor = m ? consumption::categoryDiscount(db_, m->category).value_or(one) : one;
        if (factor <= Money())
            factor = one;
        s.card = m ? m->card : QString();
        s.due = due;
        s.charged = due.times(factor).roundedToCents();
        s.discount = s.due - s.charged;
        if (m && m->balance > Money())
            s.cardDeduction = std::min(wholeCents(m->balance), money(int(s.charged.units() / 100)));
        s.cash = s.charged - s.cardDeduction;
        s.points = m ? qlonglong(s.charged.wholeTimes(Money::fromInteger(10))) : 0;
        s.operatorName = kOperator;
        s.guide = guide();
        return s;
    }

    void amountSale(bool withoutCard) {
        consumption::SaleMember m;
        if (withoutCard || !pickMember(m)) {
            consumption::recordAmountSale(db_, paid(nullptr, money(50000) + cents(1)));
            return;
        }
        consumption::recordAmountSale(db_, paid(&m, money(50000) + cents(1)));
    }

    // What a second till does when the balance was spent after it read it: the card deduction is
    // more than the card holds now. The store must refuse it.
    void overspendBalance() {
        consumption::SaleMember m;
        if (!pickMember(m))
            return;
        consumption::AmountSale s = paid(&m, std::max(m.balance, Money()) + money(2000) + cents(1));
        s.discount = Money();
        s.charged = s.due;
        s.cardDeduction = s.due;
        s.cash = Money();
        if (consumption::recordAmountSale(db_, s) == consumption::AmountSaleResult::BalanceShort)
            noteRefusal();
    }

    // overspend: one line asks for more than the stock holds.
    void cartSale(bool overspend) {
        consumption::SaleMember m;
        const bool member = below(5) > 0 && pickMember(m);
        QVector<consumption::CartLine> lines;
        const int count = 1 + below(3);
        for (int i = 0; i < count && !goods_.isEmpty(); ++i) {
            const auto g = consumption::findSaleGoods(db_, consumption::GoodsKey::Code,
                                                      goods_.at(below(int(goods_.size()))));
            if (!g || (!overspend && g->stock < Quantity::fromInteger(1)))
                continue;
            consumption::CartLine l;
            l.sequence = consumption::nextSequence(lines);
            l.code = g->code;
            l.name = g->name;
            l.unit = g->unit;
            l.category = g->category;
            l.listPrice = g->price;
            l.finalPrice = g->price;
            const int wanted =
                overspend ? whole(g->stock) + 1 + below(3) : 1 + below(std::min(3, whole(g->stock)));
            l.quantity = Quantity::fromInteger(wanted);
            l.amount = consumption::lineAmount(l.finalPrice, l.quantity);
            lines << l;
            if (overspend)
                break;
        }
        if (lines.isEmpty())
            return;
        const consumption::CartTotals totals = consumption::cartTotals(lines);
        consumption::CartSale s = paid(member ? &m : nullptr, totals.due);
        const consumption::CartSaleOutcome outcome = consumption::recordCartSale(db_, s, lines);
        if (overspend && outcome.result == consumption::CartSaleOutcome::StockShort)
            noteRefusal();
        // Which card the goods lines belong to: another till may delete the member after this
        // sale, and its lines stay behind as a delete leaves them.
        if (outcome.result == consumption::CartSaleOutcome::Recorded && member)
            note("P " + outcome.id.toUtf8() + ' ' + m.card.toUtf8() + '\n');
    }

    // overspend: more uses than the card holds.
    void usesSale(bool overspend) {
        consumption::SaleMember m;
        if (!pickMember(m) || (!overspend && m.uses < Quantity::fromInteger(1)))
            return;
        consumption::UsesSale s;
        s.card = m.card;
        s.uses = overspend ? whole(m.uses) + 1 + below(3) : 1 + below(std::min(3, whole(m.uses)));
        s.points = below(3);
        s.operatorName = kOperator;
        s.guide = guide();
        if (consumption::recordUsesSale(db_, s) == consumption::UsesSaleResult::NotEnoughUses && overspend)
            noteRefusal();
    }

    // A recharge, or a refund (negative amounts) of at most what the card holds.
    void rechargeCard() {
        consumption::SaleMember m;
        if (!pickMember(m))
            return;
        storedvalue::Recharge r;
        if (below(4) == 0) {
            r.amount = -std::min(wholeCents(m.balance), money(5000));
            r.uses = -Quantity::fromInteger(std::min(whole(m.uses), below(3)));
            r.points = -Quantity::fromInteger(std::min(whole(m.points), below(20)));
        } else {
            r.amount = money(100000);
            r.uses = Quantity::fromInteger(below(6));
            r.points = Quantity::fromInteger(below(50));
        }
        r.received = r.amount;
        storedvalue::recharge(db_, m.card, r, kOperator);
    }

    void convert() {
        consumption::SaleMember m;
        if (pickMember(m))
            storedvalue::convertPoints(db_, m.card, rate_, kOperator);
    }

    // A void of one of the latest records of a kind not voided yet (another till may void it
    // first); refused when the card no longer holds what it takes back.
    void voidRecord() {
        static const queries::RecordKind kinds[] = {
            queries::RecordKind::Sales, queries::RecordKind::Recharges, queries::RecordKind::Conversions};
        static const char* const tables[] = {"DealJlb", "ChargeJlb", "BonusDhb"};
        const int k = below(3);
        QVector<qlonglong> keys;
        Query(db_, QStringLiteral("select ID from %1 where 作废=0 order by ID desc limit 20")
                       .arg(QLatin1String(tables[k])))
            .forEachRow([&keys](const QVector<QVariant>& row) { keys << row.at(0).toLongLong(); });
        if (!keys.isEmpty())
            queries::voidRecord(db_, kinds[k], keys.at(below(int(keys.size()))), QStringLiteral("试验"),
                                kOperator);
    }

    void replace() {
        consumption::SaleMember m;
        if (!pickMember(m))
            return;
        const QString card = QStringLiteral("R%1-%2").arg(seed_).arg(++replaced_);
        if (members::cardInUse(db_, card))
            return;
        if (members::replaceCard(db_, m.card, card) == core::SaveResult::Saved)
            note("R " + m.card.toUtf8() + ' ' + card.toUtf8() + '\n');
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
        const RecordSet member = Query(db_, QStringLiteral("select ID from Member where 会员卡号=:kh"))
                                     .bind(QStringLiteral(":kh"), card)
                                     .open();
        if (member.isEmpty()) {
            cards_.removeAt(i);
            return;
        }
        QByteArray lines = "M " + member.value(0, 0).toString().toUtf8() + ' ' + card.toUtf8() + '\n';
        Query(db_, QStringLiteral("select 交易ID from DealJlb where 会员卡号=:kh"))
            .bind(QStringLiteral(":kh"), card)
            .forEachRow([&lines](const QVector<QVariant>& row) {
                lines += "S " + row.at(0).toString().toUtf8() + '\n';
            });
        // A plain write reaches the kernel at once; a killed process cannot lose it.
        note(lines);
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
    Money rate_;
    int replaced_ = 0;
};

// steps < 0: until killed.
int runChild(const QString& where, quint32 seed, const QString& journalPath, int steps) {
    try {
        QFile journal(journalPath);
        if (!journal.open(QIODevice::Append | QIODevice::Unbuffered))
            throw std::runtime_error("cannot open the journal");
        const std::unique_ptr<core::TDM> dm = openShop(where);
        Workload work(dm->db(), seed, journal);
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        for (int done = 0; steps < 0 || done < steps; ++done) {
            try {
                work.step();
            } catch (const core::DbError& e) {
                // Another till's transaction stood in the way: the operator is told, nothing
                // was saved, and the counter goes on with the next customer.
                if (!e.retryable())
                    throw;
                if (journal.write(kCollidedLine) != kCollidedLine.size())
                    throw std::runtime_error("journal write failed");
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worker failed: %s\n", e.what());
        return 3;
    }
}

// ---------------------------------------------------------------------------------------------
// The checker.

struct Account {
    QString card;
    Money balance;
    Quantity uses, points;
};

// What the opening database held, as offsets: each account minus what its records add up to,
// each stock plus what its lines took. Operations never change these offsets. And the figures
// themselves: no operation may take one below zero (or, where the shop opened below zero, lower).
class Ledger {
public:
    void open(core::Database& db) {
        offsets_ = accountOffsets(db);
        accounts_ = accounts(db);
        stockOffsets_ = stockOffsets(db);
        stock_ = stock(db);
        orphansAtStart_ = orphanLines(db);
    }

    // Every broken invariant, one text each; journal: what the worker said it deleted.
    QStringList check(core::Database& db, const QByteArray& journal) const {
        QStringList broken;
        // The server checks its own pages and indexes.
        if (!test::onServer()) {
            const RecordSet ic = Query(db, QStringLiteral("PRAGMA integrity_check")).open();
            if (ic.rowCount() != 1 || ic.value(0, 0).toString() != QLatin1String("ok"))
                broken << QStringLiteral("integrity_check: %1").arg(ic.value(0, 0).toString());
        }

        // M id card: a member about to be deleted; S id: a sale of it then; P id card: a sale
        // with goods lines, once recorded; R old new: a card replaced.
        QSet<qlonglong> deletedMembers;
        QSet<QString> deletedSales;
        QSet<QString> deletedCards;
        QHash<QString, QString> saleCards;
        QHash<QString, QString> replacedBy;
        for (const QByteArray& line : journal.split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() < 2)
                continue;
            const QString second = QString::fromUtf8(f.at(1));
            const QString third = f.size() > 2 ? QString::fromUtf8(f.at(2)) : QString();
            if (f.at(0) == "M") {
                deletedMembers << f.at(1).toLongLong();
                deletedCards << third;
            } else if (f.at(0) == "S") {
                deletedSales << second;
            } else if (f.at(0) == "P") {
                saleCards.insert(second, third);
            } else if (f.at(0) == "R") {
                replacedBy.insert(second, third);
            }
        }
        // Whether a sale's lines were left behind by a delete: one named before it, or one made
        // by another till for a card that was (after its replacements) deleted. A card number
        // is never used twice in a run.
        const auto deletedWithMember = [&](const QString& id) {
            if (deletedSales.contains(id))
                return true;
            QString card = saleCards.value(id);
            for (int hops = 0; !card.isEmpty() && hops <= replacedBy.size(); ++hops) {
                if (deletedCards.contains(card))
                    return true;
                card = replacedBy.value(card);
            }
            return false;
        };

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
                              "member %1 (was %2): balance/uses/points off the records by %3/%4/%5")
                              .arg(a.card, o.card, (a.balance - o.balance).toGeneral(),
                                   (a.uses - o.uses).toGeneral(), (a.points - o.points).toGeneral());
        }
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (!offsets_.contains(it.key()))
                broken << QStringLiteral("member %1 appeared from nowhere").arg(it.value().card);

        const QHash<qlonglong, Account> figures = accounts(db);
        for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
            const Account start = accounts_.value(it.key());
            const Account& a = it.value();
            const auto below = [&](const char* what, Quantity value, Quantity was) {
                if (value.isNegative() && value < was)
                    broken << QStringLiteral("member %1: %2 below zero (%3)")
                                  .arg(a.card, QLatin1String(what), value.toGeneral());
            };
            below("balance", a.balance, start.balance);
            below("uses", a.uses, start.uses);
            below("points", a.points, start.points);
        }

        const QHash<QString, Quantity> stockOffsets = this->stockOffsets(db);
        for (auto it = stockOffsets_.cbegin(); it != stockOffsets_.cend(); ++it)
            if (!stockOffsets.contains(it.key()) || stockOffsets.value(it.key()) != it.value())
                broken << QStringLiteral("goods %1: stock + sold is %2, was %3")
                              .arg(it.key(), stockOffsets.value(it.key()).toGeneral(),
                                   it.value().toGeneral());
        // A sale takes no more than the stock holds.
        const QHash<QString, Quantity> stockNow = stock(db);
        for (auto it = stockNow.cbegin(); it != stockNow.cend(); ++it)
            if (it.value().isNegative() && it.value() < stock_.value(it.key()))
                broken << QStringLiteral("goods %1: stock below zero (%2)")
                              .arg(it.key(), it.value().toGeneral());

        Query(db, QStringLiteral("select 交易ID, count(*) from DealJlb group by 交易ID having count(*)>1"))
            .forEachRow([&broken](const QVector<QVariant>& row) {
                broken << QStringLiteral("transaction id %1 %2 times")
                              .arg(row.at(0).toString(), row.at(1).toString());
            });
        // A record is voided once, and marked exactly when its void was written.
        Query(db, QStringLiteral("select 记录类型, 记录ID, count(*) from VoidJlb group by 记录类型, 记录ID "
                                 "having count(*)>1"))
            .forEachRow([&broken](const QVector<QVariant>& row) {
                broken << QStringLiteral("%1 %2 voided %3 times")
                              .arg(row.at(0).toString(), row.at(1).toString(), row.at(2).toString());
            });
        for (const char* table : {"DealJlb", "ChargeJlb", "BonusDhb"}) {
            const QString t = QLatin1String(table);
            const qlonglong unmarked =
                Query(db, QStringLiteral("select count(*) from VoidJlb v join %1 r on r.ID=v.记录ID where "
                                         "v.记录类型='%1' and r.作废=0")
                              .arg(t))
                    .open()
                    .value(0, 0)
                    .toLongLong();
            const qlonglong unrecorded =
                Query(db, QStringLiteral("select count(*) from %1 r where r.作废<>0 and not exists (select 1 "
                                         "from VoidJlb v where v.记录类型='%1' and v.记录ID=r.ID)")
                              .arg(t))
                    .open()
                    .value(0, 0)
                    .toLongLong();
            if (unmarked + unrecorded > 0)
                broken << QStringLiteral("%1: %2 voids of unmarked records, %3 marked records without a void")
                              .arg(t)
                              .arg(unmarked)
                              .arg(unrecorded);
        }
        for (const QString& id : orphanLines(db))
            if (!orphansAtStart_.contains(id) && !deletedWithMember(id))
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
    static QHash<qlonglong, Account> accounts(core::Database& db) {
        QHash<qlonglong, Account> accounts;
        Query(db, QStringLiteral("select ID, 会员卡号, 余额, 次数, 积分 from Member"))
            .forEachRow([&](const QVector<QVariant>& r) {
                accounts.insert(r.at(0).toLongLong(),
                                {r.at(1).toString(), Money::fromStored(r.at(2)), Money::fromStored(r.at(3)),
                                 Money::fromStored(r.at(4))});
            });
        return accounts;
    }

    static QHash<qlonglong, Account> accountOffsets(core::Database& db) {
        struct Sums {
            Money balance;
            Quantity uses, points;
        };
        QHash<QString, Sums> sums;
        Query(db,
              QStringLiteral(
                  "select 会员卡号, sum(充值金额), sum(次数), sum(积分) from ChargeJlb group by 会员卡号"))
            .forEachRow([&sums](const QVector<QVariant>& r) {
                Sums& s = sums[r.at(0).toString()];
                s.balance += Money::fromStored(r.at(1));
                s.uses += Money::fromStored(r.at(2));
                s.points += Money::fromStored(r.at(3));
            });
        Query(db, QStringLiteral("select 会员卡号, sum(金额), sum(积分) from BonusDhb group by 会员卡号"))
            .forEachRow([&sums](const QVector<QVariant>& r) {
                Sums& s = sums[r.at(0).toString()];
                s.balance += Money::fromStored(r.at(1));
                s.points -= Money::fromStored(r.at(2));
            });
        Query(db, QStringLiteral("select 会员卡号, sum(扣卡金额), sum(扣卡次数), sum(获得积分) from DealJlb "
                                 "group by 会员卡号"))
            .forEachRow([&sums](const QVector<QVariant>& r) {
                Sums& s = sums[r.at(0).toString()];
                s.balance -= Money::fromStored(r.at(1));
                s.uses -= Money::fromStored(r.at(2));
                s.points += Money::fromStored(r.at(3));
            });
        // A void leaves its record and gives back what the record did, as its own row says.
        Query(db, QStringLiteral("select 会员卡号, sum(余额变动), sum(次数变动), sum(积分变动) from VoidJlb "
                                 "group by 会员卡号"))
            .forEachRow([&sums](const QVector<QVariant>& r) {
                Sums& s = sums[r.at(0).toString()];
                s.balance += Money::fromStored(r.at(1));
                s.uses += Money::fromStored(r.at(2));
                s.points += Money::fromStored(r.at(3));
            });
        QHash<qlonglong, Account> offsets = accounts(db);
        for (Account& a : offsets) {
            const Sums s = sums.value(a.card);
            a.balance -= s.balance;
            a.uses -= s.uses;
            a.points -= s.points;
        }
        return offsets;
    }

    static QHash<QString, Quantity> stock(core::Database& db) {
        QHash<QString, Quantity> stock;
        Query(db, QStringLiteral("select 编码, 库存 from Spb")).forEachRow([&](const QVector<QVariant>& r) {
            stock.insert(r.at(0).toString(), Money::fromStored(r.at(1)));
        });
        return stock;
    }

    static QHash<QString, Quantity> stockOffsets(core::Database& db) {
        QHash<QString, Quantity> offsets = stock(db);
        Query(db, QStringLiteral("select 商品编码, sum(数量) from DealMxb group by 商品编码"))
            .forEachRow([&offsets](const QVector<QVariant>& r) {
                const auto it = offsets.find(r.at(0).toString());
                if (it != offsets.end())
                    *it += Money::fromStored(r.at(1));
            });
        lessVoided(db, offsets);
        return offsets;
    }

    // ... and less what the voids gave back: the lines of the sales voided (the void's row stays
    // when a member's sales are deleted, as their lines do).
    static void lessVoided(core::Database& db, QHash<QString, Quantity>& offsets) {
        Query(db, QStringLiteral(
                      "select m.商品编码, sum(m.数量) from VoidJlb v join DealMxb m on m.交易ID=v.交易ID "
                      "where v.记录类型='DealJlb' group by m.商品编码"))
            .forEachRow([&offsets](const QVector<QVariant>& r) {
                const auto it = offsets.find(r.at(0).toString());
                if (it != offsets.end())
                    *it -= Money::fromStored(r.at(1));
            });
    }

    static QSet<QString> orphanLines(core::Database& db) {
        QSet<QString> ids;
        Query(db, QStringLiteral(
                      "select distinct 交易ID from DealMxb where 交易ID not in (select 交易ID from DealJlb)"))
            .forEachRow([&ids](const QVector<QVariant>& r) { ids << r.at(0).toString(); });
        return ids;
    }

    QHash<qlonglong, Account> offsets_;
    QHash<qlonglong, Account> accounts_;
    QHash<QString, Quantity> stockOffsets_;
    QHash<QString, Quantity> stock_;
    QSet<QString> orphansAtStart_;
};

struct CrashResult {
    int kills = 0;
    int broken = 0;
    int refusals = 0;    // overspends the stores refused
    int collisions = 0;  // operations another till's transaction stood in the way of
    int finished = 0;    // workers that did all their work
    QStringList details; // the first few broken invariants
    QString work;        // what the workers got done, in rows
    qint64 voids = 0;    // records voided
};

// The rows that show the workers' progress: sales, lines, recharges, conversions, members and
// replaced cards.
QVector<qint64> progress(core::Database& db) {
    QVector<qint64> counts;
    for (const char* sql :
         {"select count(*) from DealJlb", "select count(*) from DealMxb", "select count(*) from ChargeJlb",
          "select count(*) from BonusDhb", "select count(*) from Member",
          "select count(*) from Member where 会员卡号 like 'R%'", "select count(*) from VoidJlb"})
        counts << Query(db, QString::fromUtf8(sql)).open().value(0, 0).toLongLong();
    return counts;
}

QString progressText(const QVector<qint64>& before, const QVector<qint64>& after) {
    return QStringLiteral("net rows added: %1 sales, %2 sale lines, %3 recharges, %4 conversions; %5 members "
                          "deleted, %6 cards replaced, %7 records voided")
        .arg(after[0] - before[0])
        .arg(after[1] - before[1])
        .arg(after[2] - before[2])
        .arg(after[3] - before[3])
        .arg(before[4] - after[4])
        .arg(after[5] - before[5])
        .arg(after[6] - before[6]);
}

int journalLines(const QByteArray& journal, const QByteArray& line) {
    return int(journal.split('\n').count(line.trimmed()));
}

// A small generated shop with its opening ledger, checked whole before any worker runs.
struct Opening {
    Shop shop;
    Ledger ledger;
    QVector<qint64> start;
};

bool open(Opening& o, quint32 seed, CrashResult& result) {
    o.shop.generate({400, 3000, 40}, seed);
    const std::unique_ptr<core::TDM> dm = openShop(o.shop.where());
    o.start = progress(dm->db());
    o.ledger.open(dm->db());
    const QStringList broken = o.ledger.check(dm->db(), QByteArray());
    if (broken.isEmpty())
        return true;
    result.broken += int(broken.size());
    result.details << QStringLiteral("before the first worker:") << broken;
    return false;
}

// Checks the database after a round; false when it does not even open.
bool checkRound(const Opening& o, const QString& when, CrashResult& result) {
    QFile journal(o.shop.journalPath());
    const QByteArray lines = journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
    result.refusals = journalLines(lines, kRefusedLine);
    result.collisions = journalLines(lines, kCollidedLine);
    QStringList broken;
    bool opened = true;
    try {
        const std::unique_ptr<core::TDM> dm = openShop(o.shop.where());
        broken = o.ledger.check(dm->db(), lines);
        const QVector<qint64> done = progress(dm->db());
        result.work = progressText(o.start, done);
        result.voids = done[6] - o.start[6];
    } catch (const std::exception& e) {
        broken << QStringLiteral("the database does not open: %1").arg(QString::fromUtf8(e.what()));
        opened = false;
    }
    result.broken += int(broken.size());
    for (const QString& b : broken)
        if (result.details.size() < 20)
            result.details << QStringLiteral("%1: %2").arg(when, b);
    return opened;
}

// A worker process on the shop; steps < 0: until killed.
std::unique_ptr<QProcess> startWorker(const QString& program, const Shop& shop, quint32 seed, int steps) {
    auto worker = std::make_unique<QProcess>();
    worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("--child"), shop.where(), QString::number(seed), shop.journalPath()};
    if (steps >= 0)
        args << QStringLiteral("--steps") << QString::number(steps);
    worker->start(program, args);
    if (!worker->waitForStarted(30000))
        qFatal("cannot start the worker: %s", qPrintable(worker->errorString()));
    return worker;
}

// Rounds of tills workers at once on a small generated shop, killed at random moments, the
// shop checked after each round.
CrashResult runKills(int kills, quint32 seed, const QString& program, int tills = 1) {
    CrashResult result;
    Opening o;
    if (!open(o, seed, result))
        return result;

    std::mt19937 rng(seed);
    for (int round = 0; round < kills; ++round) {
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < tills; ++i)
            workers.push_back(startWorker(program, o.shop, rng(), -1));
        // Mostly in the middle of the operations; one kill in ten while the workers open the
        // database.
        if (rng() % 10 != 0) {
            for (const auto& worker : workers)
                while (!worker->canReadLine() && worker->state() == QProcess::Running)
                    worker->waitForReadyRead(30000);
        }
        const int delayMs = int(rng() % 200);
        workers.front()->waitForFinished(delayMs);
        for (const auto& worker : workers) {
            if (worker->waitForFinished(0) || worker->state() != QProcess::Running) {
                ++result.broken;
                result.details << QStringLiteral("round %1: a worker ended by itself (exit %2)")
                                      .arg(round)
                                      .arg(worker->exitCode());
                continue;
            }
            ::kill(pid_t(worker->processId()), SIGKILL);
        }
        for (const auto& worker : workers)
            worker->waitForFinished(30000);
        ++result.kills;
        if (!checkRound(o, QStringLiteral("after kill %1").arg(round + 1), result))
            break;
    }
    return result;
}

// tills workers at once on a small generated shop, steps operations each, to their end; then
// the same checks.
CrashResult runTills(int tills, int steps, quint32 seed, const QString& program) {
    CrashResult result;
    Opening o;
    if (!open(o, seed, result))
        return result;
    std::mt19937 rng(seed);
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < tills; ++i)
        workers.push_back(startWorker(program, o.shop, rng(), steps));
    for (const auto& worker : workers) {
        // Not a time limit of the test: a worker that hangs is a fault to be shown, not waited
        // on for ever.
        if (!worker->waitForFinished(600000)) {
            ::kill(pid_t(worker->processId()), SIGKILL);
            worker->waitForFinished(30000);
        }
        if (worker->exitStatus() != QProcess::NormalExit || worker->exitCode() != 0) {
            ++result.broken;
            result.details
                << QStringLiteral("a worker did not finish its work (exit %1)").arg(worker->exitCode());
        } else {
            ++result.finished;
        }
    }
    checkRound(o, QStringLiteral("after %1 tills").arg(tills), result);
    return result;
}

} // namespace

class TestCrash : public QObject {
    Q_OBJECT
private slots:
    void killsLoseNothing();
    void tillsLoseNothing();
    void checkerFindsEveryDamage_data();
    void checkerFindsEveryDamage();
};

void TestCrash::killsLoseNothing() {
    const CrashResult r = runKills(30, 20241213, QCoreApplication::applicationFilePath());
    for (const QString& d : r.details)
        qWarning("%s", qPrintable(d));
    qInfo("%s; %d overspends refused", qPrintable(r.work), r.refusals);
    QCOMPARE(r.kills, 30);
    QCOMPARE(r.broken, 0);
    // The worker did try to spend what was not there, and was stopped every time it was not
    // killed first.
    QVERIFY(r.refusals > 0);
}

// Two tills sell, recharge, convert, replace cards and delete members at once, on the same
// members and goods, each to the end of its work.
void TestCrash::tillsLoseNothing() {
    const CrashResult r = runTills(2, 300, 20250117, QCoreApplication::applicationFilePath());
    for (const QString& d : r.details)
        qWarning("%s", qPrintable(d));
    qInfo("%s; %d overspends refused, %d operations stopped by the other till", qPrintable(r.work),
          r.refusals, r.collisions);
    QCOMPARE(r.finished, 2);
    QCOMPARE(r.broken, 0);
    QVERIFY(r.refusals > 0);
    QVERIFY(r.voids > 0);
}

// One hand-made damage per invariant; the checker must name each.
void TestCrash::checkerFindsEveryDamage_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("report");
    const QString first = QStringLiteral("(select min(ID) from Member)");
    const QString firstGoods = QStringLiteral("(select min(ID) from Spb)");
    QTest::newRow("a sale without its member update")
        << QStringLiteral("insert into DealJlb(交易ID, 会员卡号, 扣卡金额) select 'X1', 会员卡号, 10 from "
                          "Member where ID=%1")
               .arg(first)
        << QStringLiteral("off the records");
    QTest::newRow("a balance without its recharge")
        << QStringLiteral("update Member set 余额=余额+0.01 where ID=%1").arg(first)
        << QStringLiteral("off the records by 0.01/0/0");
    for (const char* column : {"余额", "次数", "积分"}) {
        const QString c = QString::fromUtf8(column);
        const QString record = c == QStringLiteral("余额") ? QStringLiteral("充值金额") : c;
        QTest::newRow(qPrintable(QStringLiteral("%1 below zero, records agreeing").arg(c)))
            << QStringLiteral(
                   "insert into ChargeJlb(会员卡号, %2) select 会员卡号, -(%1+5) from Member where "
                   "ID=%3; update Member set %1=-5 where ID=%3")
                   .arg(c, record, first)
            << QStringLiteral("below zero (-5)");
    }
    QTest::newRow("stock that does not match its lines")
        << QStringLiteral("update Spb set 库存=库存+1 where ID=%1").arg(firstGoods)
        << QStringLiteral("stock + sold is");
    QTest::newRow("stock below zero, lines agreeing")
        << QStringLiteral(
               "insert into DealMxb(交易ID, 商品编码, 数量) select (select max(交易ID) from DealJlb), "
               "编码, 库存+2 from Spb where ID=%1; update Spb set 库存=-2 where ID=%1")
               .arg(firstGoods)
        << QStringLiteral("stock below zero (-2)");
    QTest::newRow("a duplicated transaction id")
        << QStringLiteral(
               "create table D as select * from DealJlb; drop table DealJlb; alter table D rename to "
               "DealJlb; insert into DealJlb select * from DealJlb where 扣卡金额=0 and 获得积分=0 "
               "and 扣卡次数=0 limit 1")
        << QStringLiteral("2 times");
    QTest::newRow("sale lines without their sale")
        << QStringLiteral("insert into DealMxb(交易ID, 商品编码) values ('NOSALE', 'none')")
        << QStringLiteral("goods lines of NOSALE without their sale");
    QTest::newRow("records of a card that does not exist")
        << QStringLiteral("insert into ChargeJlb(会员卡号) values ('NOCARD')")
        << QStringLiteral("for card NOCARD, which does not exist");
    QTest::newRow("a sale marked voided without its void")
        << QStringLiteral("update DealJlb set 作废=1 where ID=(select min(ID) from DealJlb)")
        << QStringLiteral("1 marked records without a void");
    QTest::newRow("a void that gave nothing back")
        << QStringLiteral(
               "update ChargeJlb set 作废=1 where ID=(select min(ID) from ChargeJlb); "
               "insert into VoidJlb(记录类型, 记录ID, 会员卡号, 余额变动) select 'ChargeJlb', ID, 会员卡号, "
               "-充值金额-1 from ChargeJlb where ID=(select min(ID) from ChargeJlb)")
        << QStringLiteral("off the records");
    QTest::newRow("a record voided twice")
        << QStringLiteral(
               "drop index VoidJlb_记录; update BonusDhb set 作废=1 where ID=(select min(ID) from BonusDhb); "
               "insert into VoidJlb(记录类型, 记录ID) select 'BonusDhb', ID from BonusDhb where "
               "ID=(select min(ID) from BonusDhb); insert into VoidJlb(记录类型, 记录ID) select "
               "'BonusDhb', ID from BonusDhb where ID=(select min(ID) from BonusDhb)")
        << QStringLiteral("voided 2 times");
    QTest::newRow("a member gone without a delete")
        << QStringLiteral("delete from Member where ID=%1").arg(first) << QStringLiteral("vanished");
    // Pointing an index at another column leaves its entries describing the old one.
    QTest::newRow("an index that does not match its table")
        << QStringLiteral(
               "PRAGMA writable_schema=ON; update sqlite_master set sql=replace(sql, '(交易日期)', "
               "'(交易时间)') where name='DealJlb_交易日期'; PRAGMA writable_schema=OFF")
        << QStringLiteral("integrity_check");
}

void TestCrash::checkerFindsEveryDamage() {
    SKIP_ON_SERVER("the damages are written in the file engine's SQL, one into its catalogue");
    QFETCH(QString, damage);
    QFETCH(QString, report);
    Shop shop;
    Ledger ledger;
    shop.generate({40, 200, 10}, 7);
    {
        core::Database db;
        shop.openPlain(db);
        ledger.open(db);
        QCOMPARE(ledger.check(db, QByteArray()), QStringList());
        db.execScript(damage);
    }
    core::Database db;
    shop.openPlain(db);
    const QStringList broken = ledger.check(db, QByteArray());
    QVERIFY2(!broken.filter(report).isEmpty(), qPrintable(broken.join(QLatin1String("; "))));
}

namespace {

// The value after name among the arguments, or fallback.
long argumentAfter(int argc, char** argv, const char* name, long fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::strtol(argv[i + 1], nullptr, 10);
    return fallback;
}

bool hasArgument(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]), quint32(std::strtoul(argv[3], nullptr, 10)),
                        QString::fromLocal8Bit(argv[4]), int(argumentAfter(argc, argv, "--steps", -1)));
    }
    if (hasArgument(argc, argv, "--kills") || hasArgument(argc, argv, "--steps")) {
        QCoreApplication app(argc, argv);
        const int kills = int(argumentAfter(argc, argv, "--kills", 0));
        const int steps = int(argumentAfter(argc, argv, "--steps", 0));
        const int tills = int(std::max(1L, argumentAfter(argc, argv, "--tills", 1)));
        const quint32 seed = hasArgument(argc, argv, "--seed")
                                 ? quint32(argumentAfter(argc, argv, "--seed", 0))
                                 : QRandomGenerator::system()->generate();
        const QString program = QCoreApplication::applicationFilePath();
        const char* engine = test::onServer() ? "postgresql" : "file";
        bool ok = true;
        QElapsedTimer timer;
        const auto report = [&](const CrashResult& r, const char* what) {
            for (const QString& d : r.details)
                std::printf("%s\n", qPrintable(d));
            std::printf("%s; %d overspends refused, %d operations stopped by another till\n",
                        qPrintable(r.work), r.refusals, r.collisions);
            std::printf("seed %u, %s, %d tills: %s, %d broken invariants, %.1f s\n", seed, engine, tills,
                        what, r.broken, timer.elapsed() / 1000.0);
            std::fflush(stdout);
        };
        if (steps > 0) {
            std::printf("seed %u, %s: %d tills at once, %d operations each\n", seed, engine, tills, steps);
            std::fflush(stdout);
            timer.start();
            const CrashResult r = runTills(tills, steps, seed, program);
            report(r, qPrintable(QStringLiteral("%1 of %2 finished").arg(r.finished).arg(tills)));
            ok = ok && r.broken == 0 && r.finished == tills;
        }
        if (kills > 0) {
            std::printf("seed %u, %s: %d kills of %d tills\n", seed, engine, kills, tills);
            std::fflush(stdout);
            timer.start();
            const CrashResult r = runKills(kills, seed, program, tills);
            report(r, qPrintable(QStringLiteral("%1 kills").arg(r.kills)));
            ok = ok && r.broken == 0 && r.kills == kills;
        }
        return ok ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    TestCrash t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_crash.moc"
