#include "members/HzSpell.h"

#include <benchmark/benchmark.h>

// The member form recomputes the initials on every key release in the name field.
static void BM_PyHeadOf_MemberName(benchmark::State& state) {
    const QString name = QStringLiteral("张三丰");
    for (auto _ : state)
        benchmark::DoNotOptimize(members::PyHeadOf(name));
}
BENCHMARK(BM_PyHeadOf_MemberName);

// A long goods name: Chinese, Latin letters, digits, blanks, full-width forms and symbols.
static void BM_PyHeadOf_MixedText(benchmark::State& state) {
    const QString text = QStringLiteral("康师傅红烧牛肉面 Classic 108g×24袋（整箱）ＶＩＰ会员价￥36.5元");
    for (auto _ : state)
        benchmark::DoNotOptimize(members::PyHeadOf(text));
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_PyHeadOf_MixedText);

static void BM_HzSpellOf_MixedText(benchmark::State& state) {
    const QString text = QStringLiteral("康师傅红烧牛肉面 Classic 108g×24袋（整箱）ＶＩＰ会员价￥36.5元");
    for (auto _ : state)
        benchmark::DoNotOptimize(members::HzSpellOf(text));
}
BENCHMARK(BM_HzSpellOf_MixedText);
