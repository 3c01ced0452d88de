// Process with the "all" τ grid (every averaging factor) on 1e5 white-FM values
// (see valueCount):
// in the window, through its Process button, against the batch tool's
// pipeline on the same file. Each reports its seconds, the growth of the
// resident memory over the run (VmRSS after less before) and the peak during
// it (VmHWM, reset before the run through /proc/self/clear_refs).
// The window runs offscreen; its settings go to a temporary folder.

#include "analysis/gui/analysis_options_dialog.h"
#include "analysis/gui/preprocess_controls.h"
#include "analysis/gui/process_controls.h"
#include "app/main_window.h"
#include "bench_data.h"
#include "chart/gui/kestra_chart.h"
#include "cli/batch_analysis.h"
#include "common/gui/dialogs.h"
#include "import/gui/load_data_dialog.h"
#include "process_memory.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// 1e5 values, or KESTRA_BENCH_ALL_GRID_VALUES of them (556987 give the
// 185,662 factors of a long caesium record; a run then takes minutes).
std::size_t valueCount()
{
    const QByteArray asked = qgetenv("KESTRA_BENCH_ALL_GRID_VALUES");
    bool ok = false;
    const qulonglong count = asked.toULongLong(&ok);
    return ok && count >= 1000 ? static_cast<std::size_t>(count) : 100'000;
}

const std::string& dataFile()
{
    static const struct File {
        std::filesystem::path path
            = std::filesystem::temp_directory_path() / ("kestra_window_bench_" + std::to_string(getpid()) + ".dat");
        File()
        {
            std::ofstream out(path);
            out.precision(17);
            for (double v : whiteFrequencyNoise(valueCount()))
                out << v << '\n';
        }
        ~File() { std::filesystem::remove(path); }
    } file;
    static const std::string name = file.path.string();
    return name;
}

// Answers the Load Data File dialog with Validate and the Analysis Options
// dialog with the "all" grid; no other dialog is expected.
class AnsweringDialogs : public Dialogs {
public:
    std::optional<QString> nextOpenFile;
    void message(const QString&, const QString&) override { }
    void errorBox(const QString&, const QString&) override { }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return nextOpenFile; }
    std::optional<SaveChoice> saveFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QColor> chooseColour(const QColor&) override { return std::nullopt; }
    bool choosePrinter(QPrinter&) override { return false; }
    int showModal(QDialog& dialog) override
    {
        if (auto* load = qobject_cast<LoadDataDialog*>(&dialog)) {
            load->validateButton->click();
            return load->result();
        }
        return QDialog::Rejected;
    }
};

void chooseAllGrid(ProcessControls& process)
{
    QTimer::singleShot(0, &process, [&process] {
        auto* dialog = process.findChild<AnalysisOptionsDialog*>();
        dialog->tauGridList->setCurrentIndex(static_cast<int>(TauGrid::Kind::All));
        dialog->accept();
    });
    process.analysisOptionsButton->click();
}

template <typename Run> void measure(benchmark::State& state, Run run)
{
    double seconds = 0.0, growth = 0.0, peak = 0.0;
    for (auto _ : state) {
        const double before = statusMegabytes("VmRSS");
        resetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        run();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        growth = statusMegabytes("VmRSS") - before;
        peak = statusMegabytes("VmHWM");
    }
    state.counters["seconds"] = seconds;
    state.counters["rss_growth_MB"] = growth;
    state.counters["peak_rss_MB"] = peak;
}

void BM_WindowProcessAllGrid(benchmark::State& state)
{
    auto owned = std::make_unique<AnsweringDialogs>();
    AnsweringDialogs& dialogs = *owned;
    MainWindow window(std::move(owned));
    window.setDecimalSeparator('.');
    dialogs.nextOpenFile = QString::fromStdString(dataFile());
    window.actions().loadData->trigger();
    window.preprocessControls().preprocessButton->click();
    chooseAllGrid(window.processControls());
    measure(state, [&window] {
        window.processControls().processButton->click();
        if (window.workspace().n_tau < 1000)
            throw std::runtime_error("Process did not run on the all grid");
    });
    // One redraw of the sigma-tau plot with every curve and bar.
    const auto replotStart = std::chrono::steady_clock::now();
    window.charts().sigmaTauChart->replot(QCustomPlot::rpImmediateRefresh);
    state.counters["replot_ms"]
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - replotStart).count();
    // The Results page, filled with every row when it comes to the front.
    const double before = statusMegabytes("VmRSS");
    window.showPage(MainWindow::ResultsPage);
    state.counters["results_page_MB"] = statusMegabytes("VmRSS") - before;
}

void BM_CliProcessAllGrid(benchmark::State& state)
{
    BatchRequest request;
    request.dataFile = dataFile();
    request.process.tauGrid = { TauGrid::Kind::All };
    measure(state, [&request] {
        const BatchResult result = runBatchAnalysis(request);
        benchmark::DoNotOptimize(result.ws.adev.values().data());
    });
}

} // namespace

BENCHMARK(BM_CliProcessAllGrid)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WindowProcessAllGrid)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KESTRA_SPLASH_MS", "0");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir settingsFolder;
    for (QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat })
        for (QSettings::Scope scope : { QSettings::UserScope, QSettings::SystemScope })
            QSettings::setPath(format, scope, settingsFolder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
