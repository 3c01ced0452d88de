// The scan and the read of the one-column file the Load Data command would meet
// at its largest: 1e7 lines of fractional-frequency values (about 200 MB),
// written with "." and with ",". The files are generated once, on first use, and
// removed when the benchmark program ends. The rate counts the file's bytes
// once per iteration, an iteration being one scan plus one read of column 1.

#include "bench_data.h"
#include "import/data_file_scan.h"
#include "import/load_choice.h"
#include "import/read_data_column.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void scanAndRead(benchmark::State& state, char decimalSeparator)
{
    const LargeDataFile& file = largeDataFile(decimalSeparator);
    for (auto _ : state) {
        // Start from the other separator, as on a desktop set the other way.
        const DataFileScan scan = ScanDataFile(file.path, decimalSeparator == '.' ? ',' : '.');
        const DataColumnRead read = ReadDataColumn(file.path, initialLoadChoice(scan), scan.decimalSeparator);
        if (read.values.size() != kLargeFileLines)
            state.SkipWithError("the read did not give every value");
        benchmark::DoNotOptimize(read.values.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
    state.counters["lines/s"]
        = benchmark::Counter(static_cast<double>(kLargeFileLines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ScanAndReadPointFile(benchmark::State& state)
{
    scanAndRead(state, '.');
}

void BM_ScanAndReadCommaFile(benchmark::State& state)
{
    scanAndRead(state, ',');
}

} // namespace

BENCHMARK(BM_ScanAndReadPointFile)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_ScanAndReadCommaFile)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
