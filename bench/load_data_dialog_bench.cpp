// Showing the Load Data File dialog for a CSV file of 1e3 … 1e6 columns and
// four rows: the scan of the file and the dialog filled from it, offscreen.
// The file is written into the temporary folder once per column count.

#include "import/data_file_scan.h"
#include "import/gui/load_data_dialog.h"

#include <QApplication>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

std::filesystem::path wideCsvFile(long columns)
{
    const std::filesystem::path path
        = std::filesystem::temp_directory_path() / ("kestra_bench_" + std::to_string(columns) + "_columns.csv");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int row = 0; row < 4; ++row) {
        std::string line;
        for (long k = 1; k <= columns; ++k) {
            line += std::to_string(row * 10 + k % 10) + ".5";
            line += k < columns ? ',' : '\n';
        }
        out << line;
    }
    return path;
}

void BM_LoadDataDialogWideCsv(benchmark::State& state)
{
    const std::filesystem::path path = wideCsvFile(static_cast<long>(state.range(0)));
    for (auto _ : state) {
        const DataFileScan scan = ScanDataFile(path, '.');
        LoadDataDialog dialog(nullptr, QString::fromStdString(path.string()), QStringLiteral("today"), scan, '.');
        benchmark::DoNotOptimize(dialog.columnSpin->maximum());
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

BENCHMARK(BM_LoadDataDialogWideCsv)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
