// The counter on a PostgreSQL server over loopback: a sale by amount through the store beside the
// bare statements of the same sale sent through libpq, and the sales per second of 1, 2 and 4
// tills selling at once. The server is the one the PG* variables name (for example under
// scripts/with-test-server); the shop of shopMembers() members is copied into a schema of its own
// there once (kavelo_bench_<members>) and kept. Without PGHOST nothing is measured.
#include "BenchSupport.h"
#include "consumption/SaleStore.h"
#include "core/Database.h"
#include "core/TDM.h"

#include <QCoreApplication>
#include <QStringList>
#include <atomic>
#include <cstdio>
#include <libpq-fe.h>
#include <thread>
#include <vector>

namespace {

// Members spread over the register, each sale another one.
QStringList cards(core::Database& db) {
    QStringList list;
    core::Query(db, QStringLiteral("select 会员卡号 from Member where ID % 97 = 0 order by ID limit 2000"))
        .forEachRow([&list](const QVector<QVariant>& row) { list << row.at(0).toString(); });
    return list;
}

consumption::AmountSale saleFor(const QString& card) {
    consumption::AmountSale sale;
    sale.card = card;
    sale.due = core::Money::fromInteger(100);
    sale.charged = core::Money::fromInteger(88);
    sale.cash = core::Money::fromInteger(88);
    sale.discount = core::Money::fromInteger(12);
    sale.points = 8;
    sale.operatorName = QStringLiteral("系统管理员");
    sale.memo = QStringLiteral("bench");
    return sale;
}

core::TDM& till() {
    static core::TDM dm(bench::serverShop());
    return dm;
}

void BM_ServerAmountSale(benchmark::State& state) {
    core::Database& db = till().db();
    static const QStringList members = cards(db);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            consumption::recordAmountSale(db, saleFor(members.at(i++ % members.size()))));
}
BENCHMARK(BM_ServerAmountSale)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the statements the sale sends (begin, the member's checked update, the record,
// commit), written once and sent straight through libpq with the same values.
void BM_ServerAmountSale_baseline(benchmark::State& state) {
    static const QStringList members = cards(till().db());
    const QByteArray conninfo =
        QStringLiteral("options='-c search_path=%1,public'").arg(bench::serverShop().schema).toUtf8();
    PGconn* conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK)
        qFatal("cannot connect: %s", PQerrorMessage(conn));
    const auto run = [conn](const char* sql, std::vector<QByteArray> values) {
        std::vector<const char*> v;
        for (const QByteArray& b : values)
            v.push_back(b.constData());
        PGresult* r = PQexecParams(conn, sql, int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            qFatal("%s", PQresultErrorMessage(r));
        PQclear(r);
    };
    static qlonglong n = 0; // ids stay unique over the runs the library makes
    int i = 0;
    for (auto _ : state) {
        const QByteArray card = members.at(i++ % members.size()).toUtf8();
        run("BEGIN", {});
        run("update Member set 余额=round(余额-$1::numeric, 4), 积分=积分+8 where 会员卡号=$2 and "
            "(round(余额, 4)>=$1::numeric or $1::numeric<=0)",
            {"0", card});
        run("insert into DealJlb (交易ID, 会员卡号, 操作员, 交易时间, 交易日期, 应收金额, 实收金额, "
            "实收现金, "
            "优惠金额, 扣卡金额, 获得积分, 交易类型, 导购员, 备注) values ($1, $2, '系统管理员', "
            "'2026-12-13 10:00:00', '2026-12-13', 100, 88, 88, 12, 0, 8, '手工结算', '', 'bench')",
            {QStringLiteral("bench-%1-%2").arg(QCoreApplication::applicationPid()).arg(++n).toUtf8(), card});
        run("COMMIT", {});
    }
    PQfinish(conn);
}
BENCHMARK(BM_ServerAmountSale_baseline)
    ->Name("BM_ServerAmountSale/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// n tills, each its own connection, selling to members of their own at once: sales per second in
// all (items_per_second) and how that grows with the tills.
void BM_ServerTills(benchmark::State& state) {
    const int tills = int(state.range(0));
    constexpr int kSalesPerTill = 100;
    static const QStringList members = cards(till().db());
    for (auto _ : state) {
        std::atomic<int> failed{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < tills; ++t)
            threads.emplace_back([t, tills, &failed] {
                core::Database db;
                db.openServer(bench::serverShop());
                for (int s = 0; s < kSalesPerTill; ++s)
                    if (consumption::recordAmountSale(
                            db, saleFor(members.at((s * tills + t) % members.size()))) !=
                        consumption::AmountSaleResult::Recorded)
                        ++failed;
            });
        for (std::thread& t : threads)
            t.join();
        if (failed > 0)
            state.SkipWithError("a sale was refused");
    }
    state.SetItemsProcessed(state.iterations() * tills * kSalesPerTill);
}
BENCHMARK(BM_ServerTills)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        std::fprintf(stderr, "bench_server: set the PG* variables to a server (scripts/with-test-server "
                             "build/bench/bench_server)\n");
        return 0;
    }
    bench::prepareServerShop();
    return bench::runWithRatios(argc, argv);
}
