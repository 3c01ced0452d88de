// TOTDEV on 1e7 white-FM values over the octave grid, beside
// BM_ComputeDeviations of the same series, without and with 1 % gaps (seeded).

#include "analysis/tau_grid.h"
#include "analysis/total_deviation.h"
#include "bench_data.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

void totalDeviationOf(benchmark::State& state, const std::vector<double>& y)
{
    const std::size_t N = y.size();
    const std::vector<std::size_t> factors = averagingFactors({}, N);
    for (auto _ : state) {
        const std::vector<double> totdev = totalDeviations(y, 1.0, factors);
        benchmark::DoNotOptimize(totdev.data());
    }
    state.counters["factors"] = static_cast<double>(factors.size());
    state.counters["values/s"]
        = benchmark::Counter(static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TotalDeviation(benchmark::State& state)
{
    totalDeviationOf(state, whiteFrequencyNoise(static_cast<std::size_t>(state.range(0))));
}

// The same series with 1 % of its samples as gaps, drawn as the deviation
// engine's gap benchmark draws them.
void BM_TotalDeviationOnePercentGaps(benchmark::State& state)
{
    std::vector<double> y = whiteFrequencyNoise(static_cast<std::size_t>(state.range(0)));
    std::mt19937 random(2024);
    std::bernoulli_distribution isGap(0.01);
    for (double& v : y)
        if (isGap(random))
            v = std::nan("");
    totalDeviationOf(state, y);
}

} // namespace

BENCHMARK(BM_TotalDeviation)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TotalDeviationOnePercentGaps)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
