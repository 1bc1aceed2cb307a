// The sales record page on a generated shop (100,000 members and a million sales unless
// KAVELO_BENCH_MEMBERS says otherwise): the first screen and the totals of a search within the
// period the page opens with, each beside its baseline, the raw engine doing the join as first
// written.
#include "BenchSupport.h"
#include "core/DatabaseSetup.h"
#include "core/TDM.h"
#include "queries/RecordPageSetup.h"
#include "queries/RecordStore.h"
#include "ui/RecordModel.h"

#include <QCoreApplication>

namespace {

using bench::pressKey;
using bench::shop;

struct Search {
    int column; // index into the page's column list: card number, initials, name
    queries::Match match;
    const char* text; // none: the middle member's card, cut to cardDigits
    int cardDigits = 0;
};
const Search kSearches[] = {
    {0, queries::Match::Prefix, nullptr, 4}, {0, queries::Match::Exact, nullptr, 8},
    {1, queries::Match::Prefix, "zs"},       {2, queries::Match::Prefix, "张"},
    {0, queries::Match::Prefix, ""},
};

QString textOf(const Search& s) {
    return s.text ? QString::fromUtf8(s.text) : bench::middleCard().left(s.cardDigits);
}

// The period the page opens with on the shop's last day: its last thirty days.
const QDate kLastDay(2026, 11, 30);
const QDate kFirstDay = kLastDay.addDays(-30);

queries::RecordSearch searchOf(const Search& s) {
    return {queries::RecordKind::Sales, s.column, s.match, textOf(s), kFirstDay, kLastDay};
}

std::string labelOf(const Search& s) {
    static const char* const columns[] = {"会员卡号", "拼音", "姓名"};
    if (s.match == queries::Match::Prefix && textOf(s).isEmpty())
        return "every sale";
    return std::string(columns[s.column]) + (s.match == queries::Match::Prefix ? " like '" : " = '") +
           textOf(s).toStdString() + (s.match == queries::Match::Prefix ? "%'" : "'");
}

// The join as first written, for the baselines: records and members joined in the where clause,
// and the period.
QString joined(const Search& s, const QString& select) {
    static const char* const columns[] = {"t.会员卡号", "w.拼音", "w.姓名"};
    return QStringLiteral("select %1 from DealJlb t,Member w where (%2 %3 :bm)and(t.会员卡号=w.会员卡号)"
                          "and t.交易时间>=:d1 and t.交易时间<:d2")
        .arg(select, QString::fromUtf8(columns[s.column]),
             s.match == queries::Match::Prefix ? QStringLiteral("like") : QStringLiteral("="));
}

QString parameterOf(const Search& s) {
    return textOf(s) + (s.match == queries::Match::Prefix ? QStringLiteral("%") : QString());
}

core::RecordSet openJoined(const QString& sql, const Search& s) {
    return core::Query(shop(), sql)
        .bind(QStringLiteral(":bm"), parameterOf(s))
        .bind(QStringLiteral(":d1"), kFirstDay.toString(QStringLiteral("yyyy-MM-dd")))
        .bind(QStringLiteral(":d2"), kLastDay.addDays(1).toString(QStringLiteral("yyyy-MM-dd")))
        .open();
}

// The page's list model opening a search, to its first screen.
void BM_SalesFirstScreen(benchmark::State& state) {
    const Search& s = kSearches[state.range(0)];
    ui::RecordModel model(queries::recordPageSetup(queries::RecordKind::Sales).columns);
    for (auto _ : state) {
        model.setSource(queries::recordList(shop(), searchOf(s)));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
    state.SetLabel(labelOf(s));
}
BENCHMARK(BM_SalesFirstScreen)->DenseRange(0, std::size(kSearches) - 1)->Unit(benchmark::kMillisecond);

// Baseline: the join reading the same first 200 rows.
void BM_SalesFirstScreen_baseline(benchmark::State& state) {
    const Search& s = kSearches[state.range(0)];
    const QString sql =
        joined(s, QStringLiteral("t.ID,t.*,w.姓名,w.拼音")) +
        QStringLiteral(" order by t.交易时间 desc, t.ID desc limit %1").arg(ui::RecordModel::kPageRows);
    for (auto _ : state) {
        const core::RecordSet rs = openJoined(sql, s);
        benchmark::DoNotOptimize(rs.rowCount());
    }
}
BENCHMARK(BM_SalesFirstScreen_baseline)
    ->Name("BM_SalesFirstScreen/baseline")
    ->DenseRange(0, std::size(kSearches) - 1)
    ->Unit(benchmark::kMillisecond);

// The totals under the list.
void BM_SalesTotals(benchmark::State& state) {
    const Search& s = kSearches[state.range(0)];
    qlonglong found = 0;
    for (auto _ : state) {
        const core::RecordSet sums = queries::recordTotals(shop(), searchOf(s));
        benchmark::DoNotOptimize(sums.rowCount());
    }
    found = queries::recordList(shop(), searchOf(s))->total();
    state.counters["records"] = found;
    state.SetLabel(labelOf(s));
}
BENCHMARK(BM_SalesTotals)->DenseRange(0, std::size(kSearches) - 1)->Unit(benchmark::kMillisecond);

// Baseline: the join summing the same records.
void BM_SalesTotals_baseline(benchmark::State& state) {
    const Search& s = kSearches[state.range(0)];
    const QString sql =
        joined(s, QStringLiteral("sum(t.应收金额)as ysje,sum(t.实收金额)as Xfje,sum(t.实收现金)as ssxj,"
                                 "sum(t.优惠金额)as yhje,sum(t.扣卡金额)as KKje,sum(t.获得积分)as HDJF,"
                                 "sum(t.扣卡次数)as KKCS"));
    for (auto _ : state) {
        const core::RecordSet rs = openJoined(sql, s);
        benchmark::DoNotOptimize(rs.rowCount());
    }
}
BENCHMARK(BM_SalesTotals_baseline)
    ->Name("BM_SalesTotals/baseline")
    ->DenseRange(0, std::size(kSearches) - 1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench::runWithRatios(argc, argv);
}
