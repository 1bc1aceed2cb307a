// The spreadsheet export on a generated shop (100,000 members unless KAVELO_BENCH_MEMBERS says
// otherwise): the first n members, or all, and the sales record page's first 50,022 sales, written
// through the progress window's exporter as the pages' buttons write them, beside the same rows
// read and their cells written by bare libxlsxwriter calls (the baseline), and beside reading the
// rows alone.
#include "BenchSupport.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "core/TDM.h"
#include "members/MemberColumns.h"
#include "members/MemberStore.h"
#include "queries/QueryColumns.h"
#include "queries/RecordStore.h"
#include "queries/TDBGridToExcel.h"
#include "queries/TFrm_Gauge.h"
#include "ui/RecordModel.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <xlsxwriter.h>

namespace {

using bench::pressKey;
using bench::shop;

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
void exportThroughExporter(benchmark::State& state, const QVector<ui::Column>& columns,
                           const std::function<std::unique_ptr<core::ListSource>()>& rowsOf) {
    QTemporaryDir folder;
    core::Settings::overrideAppDir(folder.path());
    ui::RecordModel shown(columns);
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
        benchmark::DoNotOptimize(exporter.ExportGrid(shown, rowsOf()));
        state.PauseTiming();
        bytes = QFile(exporter.writtenFile()).size();
        QFile::remove(exporter.writtenFile());
        state.ResumeTiming();
    }
    core::Settings::overrideAppDir(QString());
    state.counters["rows"] = exporter.written();
    state.counters["MB_added"] = (peak - before) / 1e6;
    state.counters["MB_file"] = bytes / 1e6;
}

// Baseline: the same rows read page by page in blocks of the exporter's size and the same cells
// written straight through libxlsxwriter (constant memory, the exporter's fonts, borders, number
// formats and column widths), with nothing around them: no progress, no events, no totals.
void exportBare(benchmark::State& state, const QVector<ui::Column>& columns,
                const std::function<std::unique_ptr<core::ListSource>()>& rowsOf) {
    QTemporaryDir folder;
    for (auto _ : state) {
        auto rows = rowsOf();
        const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("bare.xlsx")));
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        auto cellFormat = [&](const char* font, double size, bool bold, const char* number) {
            lxw_format* f = workbook_add_format(book);
            format_set_font_name(f, font);
            format_set_font_size(f, size);
            if (bold)
                format_set_bold(f);
            format_set_border(f, LXW_BORDER_THIN);
            if (number)
                format_set_num_format(f, number);
            return f;
        };
        lxw_format* head = cellFormat("宋体", 11, true, nullptr);
        lxw_format* text = cellFormat("宋体", 10, false, "@");
        lxw_format* number = cellFormat("宋体", 10, false, nullptr);
        lxw_format* money = cellFormat("宋体", 10, false, "0.00");
        lxw_format* textColumn = workbook_add_format(book);
        format_set_num_format(textColumn, "@");

        core::RecordSet page = rows->next(1000);
        QVector<int> source;
        QVector<lxw_format*> formats;
        for (int c = 0; c < columns.size(); ++c) {
            source << int(page.columns().indexOf(columns.at(c).field));
            bool isText = true;
            for (int r = 0; r < page.rowCount(); ++r)
                if (source.last() >= 0 && !page.row(r).at(source.last()).isNull()) {
                    isText = page.row(r).at(source.last()).typeId() == QMetaType::QString;
                    break;
                }
            formats << (isText ? text : columns.at(c).format == ui::DisplayFormat::Money ? money : number);
            worksheet_set_column(sheet, c, c, columns.at(c).width / 7, isText ? textColumn : nullptr);
            worksheet_write_string(sheet, 0, c, columns.at(c).title.toUtf8().constData(), head);
        }
        int row = 1;
        for (; !page.isEmpty(); page = rows->next(1000)) {
            for (int r = 0; r < page.rowCount(); ++r, ++row) {
                for (int c = 0; c < source.size(); ++c) {
                    const QVariant v = source.at(c) >= 0 ? page.row(r).at(source.at(c)) : QVariant();
                    if (v.isNull())
                        worksheet_write_blank(sheet, row, c, formats.at(c));
                    else if (v.typeId() == QMetaType::QString)
                        worksheet_write_string(sheet, row, c, v.toString().toUtf8().constData(),
                                               formats.at(c));
                    else if (v.metaType() == QMetaType::fromType<core::Money>())
                        worksheet_write_number(sheet, row, c, v.value<core::Money>().toDouble(),
                                               formats.at(c));
                    else
                        worksheet_write_number(sheet, row, c, v.toDouble(), formats.at(c));
                }
            }
        }
        workbook_close(book);
        state.PauseTiming();
        QFile::remove(QString::fromLocal8Bit(path));
        state.ResumeTiming();
    }
}

// The member page's rows: the first n, or all, in table order or ordered by 姓名.
std::function<std::unique_ptr<core::ListSource>()> memberRows(const benchmark::State& state) {
    const int count = rowsOf(state);
    const bool ordered = state.range(1) != 0;
    return [count, ordered] {
        auto rows = members(count);
        if (ordered)
            rows->sortBy(QStringLiteral("姓名"), false);
        return rows;
    };
}

void BM_ExportMembers(benchmark::State& state) {
    shop();
    exportThroughExporter(state, members::memberPageColumns(), memberRows(state));
    state.SetLabel(state.range(1) ? "ordered by 姓名" : "table order");
}
BENCHMARK(BM_ExportMembers)
    ->Args({10000, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void BM_ExportMembers_baseline(benchmark::State& state) {
    shop();
    exportBare(state, members::memberPageColumns(), memberRows(state));
}
BENCHMARK(BM_ExportMembers_baseline)
    ->Name("BM_ExportMembers/baseline")
    ->Args({10000, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The sales record page's list of every sale, its first n rows: what 导出 writes after the page's
// search with nothing typed.
std::function<std::unique_ptr<core::ListSource>()> saleRows(const benchmark::State& state) {
    const int count = int(state.range(0));
    return [count] {
        return std::make_unique<FirstRows>(queries::recordList(shop(), queries::RecordSearch{}), count);
    };
}

void BM_ExportSales(benchmark::State& state) {
    shop();
    exportThroughExporter(state, queries::salesRecordColumns(), saleRows(state));
}
BENCHMARK(BM_ExportSales)->Arg(50022)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_ExportSales_baseline(benchmark::State& state) {
    shop();
    exportBare(state, queries::salesRecordColumns(), saleRows(state));
}
BENCHMARK(BM_ExportSales_baseline)
    ->Name("BM_ExportSales/baseline")
    ->Arg(50022)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The same rows read page by page, in blocks of the exporter's size, nothing written: what the
// reading alone costs of either.
void BM_ReadMembers(benchmark::State& state) {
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
BENCHMARK(BM_ReadMembers)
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
