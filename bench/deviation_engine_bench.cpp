// ComputeDeviations on white-FM series: the whole octave sweep on 1e5, 1e6 and
// 1e7 values, every factor on 1e5 values, ten factors per decade on 1e7.

#include "analysis/deviation_engine.h"
#include "bench_data.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The series is generated before the loop, so an iteration times only the sweep and the release of
// its table. The factor count is read from the table of the last iteration.
void computeOnGrid(benchmark::State& state, const TauGrid& grid)
{
    const auto N = static_cast<std::size_t>(state.range(0));
    const std::vector<double> y = whiteFrequencyNoise(N);
    int K = 0;
    for (auto _ : state) {
        const DeviationTable table = ComputeDeviations(y, 1.0, noProgress(), grid);
        benchmark::DoNotOptimize(table.adev.values().data());
        K = table.K;
    }
    state.counters["factors"] = static_cast<double>(K);
    // This kind of counter multiplies the value by the iteration count before dividing by the
    // elapsed time: 1e5 values over 20 iterations in 2 s show as 1e6 values/s.
    state.counters["values/s"]
        = benchmark::Counter(static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ComputeDeviations(benchmark::State& state)
{
    computeOnGrid(state, {});
}

void BM_ComputeDeviationsEveryFactor(benchmark::State& state)
{
    computeOnGrid(state, { TauGrid::Kind::All });
}

void BM_ComputeDeviationsTenPerDecade(benchmark::State& state)
{
    computeOnGrid(state, { TauGrid::Kind::PerDecade, 10 });
}

} // namespace

// UseRealTime bases the iteration count and the rates on wall time instead of the main thread's
// CPU time.
BENCHMARK(BM_ComputeDeviations)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ComputeDeviationsEveryFactor)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComputeDeviationsTenPerDecade)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
