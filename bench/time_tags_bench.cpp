// Placing 1e7 time-tagged values: 10 s steps written with 8 decimals of a day
// (so that the spacings alternate between 9.999936 s and 10.00080 s), with a
// hole of 3 epochs every 1000 tags and one of 1e5 epochs in the middle.

#include "import/time_tags.h"
#include "import/value_rows.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

void BM_PlaceAtQuantisedTimeTags(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<double> values(n, 1e-12);
    std::vector<double> seconds(n);
    ValueRows rows;
    constexpr double kQuantum = 86400.0 * 1e-8;
    long long epoch = 0;
    for (std::size_t i = 0; i < n; ++i, ++epoch) {
        if (i > 0 && i % 1000 == 0)
            epoch += 3;
        if (i == n / 2)
            epoch += 100000;
        seconds[i] = std::round(static_cast<double>(epoch) * 10.0 / kQuantum) * kQuantum;
        rows.add(i, static_cast<std::int64_t>(i) + 1);
    }
    for (auto _ : state) {
        const TimeTagPlacement placement = placeAtTimeTags(values, seconds, rows, 0);
        if (placement.failed())
            state.SkipWithError(placement.error.c_str());
        benchmark::DoNotOptimize(placement.values.data());
    }
    state.counters["tags/s"]
        = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_PlaceAtQuantisedTimeTags)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
