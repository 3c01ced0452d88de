// The spectrum of PreProcess at its largest size, 40 000 samples, and at the
// largest prime below it, where FFTW cannot split the transform into small
// factors; and the two chi-square quantiles that each averaging time needs.

#include "analysis/chi_square.h"
#include "analysis/spectral_estimate.h"
#include "bench_data.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_EstimateSpectrum(benchmark::State& state)
{
    const std::vector<double> y = whiteFrequencyNoise(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(estimateSpectrum(y).b);
}

void BM_ChiSquareQuantilePair(benchmark::State& state)
{
    const double df = static_cast<double>(state.range(0)) / 100.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChiSquareQuantile(0.84, 0.16, df));
        benchmark::DoNotOptimize(ChiSquareQuantile(0.16, 0.84, df));
    }
}

} // namespace

BENCHMARK(BM_EstimateSpectrum)->Arg(40'000)->Arg(39'989)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChiSquareQuantilePair)->Arg(194)->Arg(66'578)->Unit(benchmark::kMicrosecond);
