// identifyNoisePerFactor on the octave grid of 1e7 values, white FM and
// random-walk FM (which needs a difference at every factor), beside
// ComputeDeviations' ~0.7 s on the same series; and on the grids with more
// factors. A default Process runs the same identification to check the noise
// type in force: BM_ProcessDefault gives the whole command on the same series,
// of which BM_IdentifyNoise is the check's share.

#include "analysis/noise_identification.h"
#include "analysis/noise_selection.h"
#include "analysis/process.h"
#include "analysis/tau_grid.h"
#include "bench_data.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<double> randomWalkFrequencyNoise(std::size_t length)
{
    std::vector<double> y = whiteFrequencyNoise(length);
    for (std::size_t k = 1; k < length; ++k)
        y[k] += y[k - 1];
    return y;
}

void identifyOnGrid(benchmark::State& state, const std::vector<double>& y, const TauGrid& grid)
{
    const std::vector<std::size_t> factors = averagingFactors(grid, y.size());
    for (auto _ : state) {
        const std::vector<IdentifiedNoise> noises = identifyNoisePerFactor(y, factors);
        benchmark::DoNotOptimize(noises.data());
    }
    state.counters["factors"] = static_cast<double>(factors.size());
    state.counters["values/s"]
        = benchmark::Counter(static_cast<double>(y.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_IdentifyNoise(benchmark::State& state)
{
    identifyOnGrid(state, whiteFrequencyNoise(static_cast<std::size_t>(state.range(0))), {});
}

void BM_IdentifyNoiseRandomWalkFm(benchmark::State& state)
{
    identifyOnGrid(state, randomWalkFrequencyNoise(static_cast<std::size_t>(state.range(0))), {});
}

void BM_IdentifyNoiseEveryFactor(benchmark::State& state)
{
    identifyOnGrid(state, whiteFrequencyNoise(static_cast<std::size_t>(state.range(0))), { TauGrid::Kind::All });
}

void BM_IdentifyNoiseTenPerDecade(benchmark::State& state)
{
    identifyOnGrid(
        state, whiteFrequencyNoise(static_cast<std::size_t>(state.range(0))), { TauGrid::Kind::PerDecade, 10 });
}

// Process with its default settings on white FM values, as PreProcess leaves them.
void BM_ProcessDefault(benchmark::State& state)
{
    AnalysisWorkspace ws;
    ws.data.assign(whiteFrequencyNoise(static_cast<std::size_t>(state.range(0))));
    ws.mu.setScalar(0.0);
    ws.data_mu.setScalar(0.0);
    predictNoiseType(ws, 2);
    ws.preprocessed = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(runProcess({}, ws).completed);
    state.counters["values/s"]
        = benchmark::Counter(static_cast<double>(ws.data.size()), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_ProcessDefault)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdentifyNoise)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdentifyNoiseRandomWalkFm)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdentifyNoiseEveryFactor)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdentifyNoiseTenPerDecade)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
