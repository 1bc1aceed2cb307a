// The spreadsheet export of the member list on a generated shop (100,000 members unless
// KAVELO_BENCH_MEMBERS says otherwise): the first n members, or all, written through the progress
// window's exporter as the member page's button writes them, beside reading the same rows alone.
#include "BenchSupport.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "members/MemberStore.h"
#include "queries/TDBGridToExcel.h"
#include "queries/TFrm_Gauge.h"
#include "ui/RecordModel.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace {

using bench::pressKey;
using bench::shop;

// The member page's columns.
QVector<ui::Column> memberColumns() {
    QVector<ui::Column> columns;
    const QList<std::tuple<const char*, const char*, int>> list{
        {"会员状态", "会员状态", 100}, {"会员卡号", "会员卡号", 100}, {"姓名", "会员姓名", 80},
        {"分类名称", "会员分类", 80},  {"余额", "余额", 90},          {"次数", "剩余消费次数", 95},
        {"积分", "积分", 70},          {"性别", "性别", 45},          {"电话", "电话", 100},
        {"手机", "手机", 100},         {"证件号", "证件号", 170},     {"生日", "生日", 50},
        {"登记日期", "登记日期", 140}};
    for (const auto& [field, title, width] : list) {
        ui::Column c;
        c.field = QString::fromUtf8(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        columns << c;
    }
    return columns;
}

// The first count rows of a list.
class FirstRows : public core::ListSource {
public:
    FirstRows(std::unique_ptr<core::ListSource> rows, int count)
        : rows_(std::move(rows))
        , left_(count) {}
    core::RecordSet next(int count) override {
        core::RecordSet page = rows_->next(std::min(count, left_));
        left_ -= page.rowCount();
        return page;
    }
    qlonglong total() override { return std::min<qlonglong>(rows_->total(), left_); }
    bool sortBy(const QString& column, bool descending) override { return rows_->sortBy(column, descending); }

private:
    std::unique_ptr<core::ListSource> rows_;
    int left_;
};

std::unique_ptr<core::ListSource> members(int count) {
    return std::make_unique<FirstRows>(members::memberList(shop()), count);
}

int rowsOf(const benchmark::State& state) {
    return state.range(0) > 0 ? int(state.range(0)) : bench::shopMembers();
}

// The export, progress window and all; MB_added is the resident memory the export added at its
// highest (sampled every 1,000 rows), which stays the same whatever the number of rows.
void BM_ExportMembers(benchmark::State& state) {
    shop();
    QTemporaryDir folder;
    core::Settings::overrideAppDir(folder.path());
    ui::RecordModel shown(memberColumns());
    queries::TFrm_Gauge gauge;
    queries::TDBGridToExcel& exporter = gauge.Grdtxcl1();
    const double before = bench::residentBytes();
    double peak = before;
    QObject::connect(&exporter, &queries::TDBGridToExcel::OnWork, [&](int n) {
        if (n % 1000 == 0)
            peak = std::max(peak, bench::residentBytes());
    });
    qint64 bytes = 0;
    for (auto _ : state) {
        auto rows = members(rowsOf(state));
        if (state.range(1))
            rows->sortBy(QStringLiteral("姓名"), false);
        benchmark::DoNotOptimize(exporter.ExportGrid(shown, std::move(rows)));
        state.PauseTiming();
        bytes = QFile(exporter.writtenFile()).size();
        QFile::remove(exporter.writtenFile());
        state.ResumeTiming();
    }
    core::Settings::overrideAppDir(QString());
    state.counters["rows"] = exporter.written();
    state.counters["MB_added"] = (peak - before) / 1e6;
    state.counters["MB_file"] = bytes / 1e6;
    state.SetLabel(state.range(1) ? "ordered by 姓名" : "table order");
}
BENCHMARK(BM_ExportMembers)
    ->Args({10000, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// Baseline: the same rows read page by page, in blocks of the exporter's size, nothing written.
void BM_ExportMembers_baseline(benchmark::State& state) {
    shop();
    for (auto _ : state) {
        auto rows = members(rowsOf(state));
        if (state.range(1))
            rows->sortBy(QStringLiteral("姓名"), false);
        qlonglong n = 0;
        for (core::RecordSet page = rows->next(1000); !page.isEmpty(); page = rows->next(1000))
            n += page.rowCount();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ExportMembers_baseline)
    ->Name("BM_ExportMembers/baseline")
    ->Args({10000, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runWithRatios(argc, argv);
}
