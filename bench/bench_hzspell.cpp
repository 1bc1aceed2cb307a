#include "BenchSupport.h"
#include "core/HzSpell.h"

#include <benchmark/benchmark.h>

// The member form recomputes the initials on every key release in the name field.
static void BM_PyHeadOf_MemberName(benchmark::State& state) {
    const QString name = QStringLiteral("张三丰");
    for (auto _ : state)
        benchmark::DoNotOptimize(core::PyHeadOf(name));
}
BENCHMARK(BM_PyHeadOf_MemberName);

// A long goods name: Chinese, Latin letters, digits, blanks, full-width forms and symbols.
static void BM_PyHeadOf_MixedText(benchmark::State& state) {
    const QString text = QStringLiteral("康师傅红烧牛肉面 Classic 108g×24袋（整箱）ＶＩＰ会员价￥36.5元");
    for (auto _ : state)
        benchmark::DoNotOptimize(core::PyHeadOf(text));
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_PyHeadOf_MixedText);

static void BM_HzSpellOf_MixedText(benchmark::State& state) {
    const QString text = QStringLiteral("康师傅红烧牛肉面 Classic 108g×24袋（整箱）ＶＩＰ会员价￥36.5元");
    for (auto _ : state)
        benchmark::DoNotOptimize(core::HzSpellOf(text));
}
BENCHMARK(BM_HzSpellOf_MixedText);

// The floor: one table lookup per character, nothing else.
static void BM_BareLookup(benchmark::State& state, const QString& text) {
    for (auto _ : state) {
        unsigned sum = 0;
        for (const QChar c : text)
            sum += core::hzdata::kPages[core::hzdata::kPageOf[c.unicode() >> 8]][c.unicode() & 0xFF];
        benchmark::DoNotOptimize(sum);
    }
}

// Many names in a row (the shop generator, an import): one buffer for all of them.
static void BM_WritePyHead(benchmark::State& state, const QString& text) {
    QChar out[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::writePyHead(text, out));
        benchmark::ClobberMemory();
    }
}

static const QString kName = QStringLiteral("张三丰");
static const QString kMixed =
    QStringLiteral("康师傅红烧牛肉面 Classic 108g×24袋（整箱）ＶＩＰ会员价￥36.5元");
BENCHMARK_CAPTURE(BM_WritePyHead, MemberName, kName);
BENCHMARK_CAPTURE(BM_BareLookup, MemberName, kName)->Name("BM_WritePyHead/baseline/MemberName");
BENCHMARK_CAPTURE(BM_WritePyHead, MixedText, kMixed);
BENCHMARK_CAPTURE(BM_BareLookup, MixedText, kMixed)->Name("BM_WritePyHead/baseline/MixedText");

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv);
}
