// The whole batch analysis that kestra-cli runs (scan, read, PreProcess,
// Process) on a one-column file of 1e7 white-FM values (about 190 MB), written
// once on first use into the temporary folder and removed when the benchmark
// program ends.

#include "cli/batch_analysis.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kLines = 10'000'000;

class WhiteNoiseFile {
public:
    WhiteNoiseFile()
        : path_(std::filesystem::temp_directory_path() / ("kestra_cli_bench_" + std::to_string(getpid()) + ".dat"))
    {
        std::mt19937_64 engine(20261215);
        std::normal_distribution<double> normal(0.0, 1e-11);
        std::string text;
        text.reserve(kLines * 20);
        char buffer[32];
        for (std::size_t k = 0; k < kLines; ++k) {
            const auto result
                = std::to_chars(buffer, buffer + sizeof buffer, normal(engine), std::chars_format::scientific, 12);
            text.append(buffer, result.ptr);
            text += '\n';
        }
        std::ofstream(path_, std::ios::binary) << text;
        size_ = text.size();
    }
    ~WhiteNoiseFile() { std::filesystem::remove(path_); }
    WhiteNoiseFile(const WhiteNoiseFile&) = delete;
    WhiteNoiseFile& operator=(const WhiteNoiseFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::size_t size() const { return size_; }

private:
    std::filesystem::path path_;
    std::size_t size_ = 0;
};

void BM_CliPipeline(benchmark::State& state)
{
    static const WhiteNoiseFile file;
    BatchRequest request;
    request.dataFile = file.path().string();
    for (auto _ : state) {
        const BatchResult result = runBatchAnalysis(request);
        if (result.exitStatus != 0 || result.ws.n_points != static_cast<long>(kLines))
            state.SkipWithError("the pipeline did not analyse every value");
        benchmark::DoNotOptimize(result.ws.adev.values().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["values/s"]
        = benchmark::Counter(static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_CliPipeline)->Unit(benchmark::kMillisecond)->UseRealTime();
