// The statistics of one month on a generated shop (100,000 members and a million sales unless
// KAVELO_BENCH_MEMBERS says otherwise), each beside its baseline: the raw engine running the bare
// aggregate.
#include "BenchSupport.h"
#include "core/TDM.h"
#include "queries/StatisticsStore.h"
#include "ui/RecordModel.h"

#include <QApplication>
#include <limits>

namespace {

using bench::pressKey;
using bench::shop;

// The generated year ends on 2026-11-30: its last month, the busiest.
const queries::DateRange kMonth{QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30")};
const QString kOperator = QStringLiteral("系统管理员");

// What the summary page does on 统计: the list of days (all read, for the chart) and the totals.
void BM_SalesSummaryMonth(benchmark::State& state) {
    const QString op = state.range(0) ? kOperator : QString();
    ui::RecordModel model({{QStringLiteral("交易日期"), QStringLiteral("日期")}});
    for (auto _ : state) {
        model.setSource(queries::salesSummary(shop(), kMonth, op));
        model.ensureRow(std::numeric_limits<int>::max());
        benchmark::DoNotOptimize(queries::salesSummaryTotals(shop(), kMonth, op).due);
    }
    state.counters["days"] = model.rowCount();
    state.SetLabel(op.isEmpty() ? "all operators" : "one operator");
}
BENCHMARK(BM_SalesSummaryMonth)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Baseline: the engine summing the month by day, nothing else.
void BM_SalesSummaryMonth_baseline(benchmark::State& state) {
    const QString op = state.range(0) ? kOperator : QString();
    for (auto _ : state) {
        core::Query q(
            shop(), QStringLiteral("select 交易日期,Sum(应收金额),Sum(实收现金),Sum(扣卡金额),Sum(扣卡次数) "
                                   "from DealJlb where 交易日期>=:rq1 and 交易日期<=:rq2") +
                        (op.isEmpty() ? QString() : QStringLiteral(" and 操作员=:czy")) +
                        QStringLiteral(" group by 交易日期"));
        q.bind(QStringLiteral(":rq1"), kMonth.from).bind(QStringLiteral(":rq2"), kMonth.to);
        if (!op.isEmpty())
            q.bind(QStringLiteral(":czy"), op);
        benchmark::DoNotOptimize(q.open().rowCount());
    }
}
BENCHMARK(BM_SalesSummaryMonth_baseline)
    ->Name("BM_SalesSummaryMonth/baseline")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond);

// The guide of most sales in the month.
QString busiestGuide() {
    static QString guide;
    if (guide.isEmpty())
        guide = core::Query(shop(), QStringLiteral(
                                        "select 导购员 from DealJlb where 交易日期>=:rq1 and 交易日期<=:rq2 "
                                        "and 导购员<>'' group by 导购员 order by count(*) desc limit 1"))
                    .bind(QStringLiteral(":rq1"), kMonth.from)
                    .bind(QStringLiteral(":rq2"), kMonth.to)
                    .open()
                    .text(0, QStringLiteral("导购员"));
    return guide;
}

// What the guide page does on 统计: the guide's sales to the first screen, every guide's sums for
// the chart, the guide's totals.
void BM_GuideSalesMonth(benchmark::State& state) {
    const QString guide = busiestGuide();
    ui::RecordModel model({{QStringLiteral("交易ID"), QStringLiteral("交易ID")}});
    qlonglong bars = 0;
    for (auto _ : state) {
        model.setSource(queries::guideSales(shop(), kMonth, guide));
        bars = queries::guideChart(shop(), kMonth).size();
        benchmark::DoNotOptimize(queries::guideTotals(shop(), kMonth, guide).charged);
    }
    state.counters["guides"] = double(bars);
    state.counters["sales"] = double(model.totalRows());
}
BENCHMARK(BM_GuideSalesMonth)->Unit(benchmark::kMillisecond);

// Baseline: the engine summing the month by guide, nothing else.
void BM_GuideSalesMonth_baseline(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            core::Query(shop(), QStringLiteral("select 导购员,Sum(实收金额),Sum(扣卡次数) from DealJlb "
                                               "where 交易日期>=:rq1 and 交易日期<=:rq2 group by 导购员"))
                .bind(QStringLiteral(":rq1"), kMonth.from)
                .bind(QStringLiteral(":rq2"), kMonth.to)
                .open()
                .rowCount());
    }
}
BENCHMARK(BM_GuideSalesMonth_baseline)->Name("BM_GuideSalesMonth/baseline")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithRatios(argc, argv);
}
