// MTIE and TIE rms on 1e7 phase samples (the time error of white FM) over the
// octave grid, without and with 1 % gaps (seeded), as Process runs them.

#include "analysis/tau_grid.h"
#include "analysis/time_interval_error.h"
#include "bench_data.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using Kernel = StatisticResult (*)(std::span<const double>, double, std::span<const std::size_t>, ProgressSink&);

// x_0 = 0, x_k = x_{k−1} + y_k: the time error of N white-FM values, a gap
// y_k a gap x_k when `gaps`.
std::vector<double> timeError(std::size_t N, bool gaps)
{
    const std::vector<double> y = whiteFrequencyNoise(N);
    std::vector<double> x { 0.0 };
    x.reserve(N + 1);
    std::mt19937 random(2024);
    std::bernoulli_distribution isGap(0.01);
    double last = 0.0;
    for (const double v : y) {
        last += v;
        x.push_back(gaps && isGap(random) ? std::nan("") : last);
    }
    return x;
}

void timeErrorStatistic(benchmark::State& state, Kernel kernel, bool gaps)
{
    const std::size_t N = static_cast<std::size_t>(state.range(0));
    const std::vector<double> x = timeError(N, gaps);
    const std::vector<std::size_t> factors = averagingFactors({}, N);
    for (auto _ : state) {
        const StatisticResult result = kernel(x, 1.0, factors, noProgress());
        benchmark::DoNotOptimize(result.values.data());
    }
    state.counters["factors"] = static_cast<double>(factors.size());
    state.counters["values/s"]
        = benchmark::Counter(static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Mtie(benchmark::State& state)
{
    timeErrorStatistic(state, maximumTimeIntervalErrorResult, false);
}
void BM_MtieOnePercentGaps(benchmark::State& state)
{
    timeErrorStatistic(state, maximumTimeIntervalErrorResult, true);
}
void BM_TieRms(benchmark::State& state)
{
    timeErrorStatistic(state, timeIntervalErrorRmsResult, false);
}
void BM_TieRmsOnePercentGaps(benchmark::State& state)
{
    timeErrorStatistic(state, timeIntervalErrorRmsResult, true);
}

} // namespace

BENCHMARK(BM_Mtie)->Arg(10'000)->Arg(100'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MtieOnePercentGaps)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TieRms)->Arg(10'000)->Arg(100'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TieRmsOnePercentGaps)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
