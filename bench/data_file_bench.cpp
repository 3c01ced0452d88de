// The scan and the read of the one-column file the Load Data command would meet
// at its largest: 1e7 lines of fractional-frequency values (about 200 MB),
// written with "." and with ",". The files are generated once, on first use, and
// removed when the benchmark program ends. The rate counts the file's bytes
// once per iteration, an iteration being one scan plus one read of column 1.

#include "import/data_file_scan.h"
#include "import/load_choice.h"
#include "import/read_data_column.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kLines = 10'000'000;

class GeneratedFile {
public:
    explicit GeneratedFile(char decimalSeparator)
        : path_(std::filesystem::temp_directory_path()
            / ("kestra_bench_" + std::to_string(getpid()) + (decimalSeparator == '.' ? "_dot" : "_comma") + ".dat"))
    {
        std::mt19937_64 engine(20261215);
        std::normal_distribution<double> normal(0.0, 1e-11);
        std::string text = "Fractional frequency\n";
        text.reserve(kLines * 24);
        char buffer[32];
        for (std::size_t k = 0; k < kLines; ++k) {
            const auto result
                = std::to_chars(buffer, buffer + sizeof buffer, normal(engine), std::chars_format::scientific, 12);
            for (char* p = buffer; p != result.ptr; ++p)
                text += *p == '.' ? decimalSeparator : *p;
            text += '\n';
        }
        std::ofstream(path_, std::ios::binary) << text;
        size_ = text.size();
    }
    ~GeneratedFile() { std::filesystem::remove(path_); }
    GeneratedFile(const GeneratedFile&) = delete;
    GeneratedFile& operator=(const GeneratedFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::size_t size() const { return size_; }

private:
    std::filesystem::path path_;
    std::size_t size_ = 0;
};

const GeneratedFile& generatedFile(char decimalSeparator)
{
    static const GeneratedFile dot('.');
    if (decimalSeparator == '.')
        return dot;
    static const GeneratedFile comma(',');
    return comma;
}

void scanAndRead(benchmark::State& state, char decimalSeparator)
{
    const GeneratedFile& file = generatedFile(decimalSeparator);
    for (auto _ : state) {
        // Start from the other separator, as on a desktop set the other way.
        const DataFileScan scan = ScanDataFile(file.path(), decimalSeparator == '.' ? ',' : '.');
        const DataColumnRead read = ReadDataColumn(file.path(), initialLoadChoice(scan), scan.decimal_separator);
        if (read.values.size() != kLines)
            state.SkipWithError("the read did not give every value");
        benchmark::DoNotOptimize(read.values.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["lines/s"]
        = benchmark::Counter(static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate);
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
