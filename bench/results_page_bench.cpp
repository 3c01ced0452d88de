// The Results page on the "all" τ grid of a long record: 556,987 values give
// 185,662 averaging factors (KESTRA_BENCH_RESULTS_ROWS sets another count).
// BM_OpenResultsPage fills the page from a processed workspace and paints it
// once, offscreen, as View > Results does; it reports the seconds that takes
// and the growth of the resident memory (VmRSS after less before, the peak
// VmHWM reset through /proc/self/clear_refs). BM_CopyWholeResultsTable times
// Copy with no selection: the whole table in full precision.

#include "analysis/deviation_engine.h"
#include "analysis/gui/results_grid.h"
#include "process_memory.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <random>
#include <string>

namespace {

constexpr std::size_t kAllGridValues = 556'987;

std::size_t rowCount()
{
    bool ok = false;
    const qulonglong asked = qgetenv("KESTRA_BENCH_RESULTS_ROWS").toULongLong(&ok);
    return ok && asked > 0 ? static_cast<std::size_t>(asked) : 185'662;
}

// A workspace as Process on the all grid leaves it: one row per factor
// n = 1 … K, white-FM-like deviations with some scatter.
const AnalysisWorkspace& processedWorkspace()
{
    static const AnalysisWorkspace ws = [] {
        AnalysisWorkspace w;
        const std::size_t K = rowCount();
        for (NamedVector* v : { &w.tau, &w.adev, &w.mdev, &w.tdev, &w.hdev, &w.siginf, &w.sigsup, &w.degl, &w.bruit })
            v->assign(K, 0.0);
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> scatter(0.9, 1.1);
        for (std::size_t i = 1; i <= K; ++i) {
            const double tau = static_cast<double>(i);
            const double adev = 1e-11 / std::sqrt(tau) * scatter(random);
            w.tau(i) = tau;
            w.adev(i) = adev;
            w.siginf(i) = 0.9 * adev;
            w.sigsup(i) = 1.1 * adev;
            w.mdev(i) = 0.7 * adev * scatter(random);
            w.tdev(i) = tau * w.mdev(i) / std::sqrt(3.0);
            w.hdev(i) = adev * scatter(random);
            w.terms.push_back(deviationTermCounts(kAllGridValues, i));
        }
        w.n_tau = static_cast<int>(K);
        w.processed = true;
        return w;
    }();
    return ws;
}

void BM_OpenResultsPage(benchmark::State& state)
{
    const AnalysisWorkspace& ws = processedWorkspace();
    double seconds = 0.0, growth = 0.0, peak = 0.0;
    for (auto _ : state) {
        ResultsGrid page(ws);
        page.resize(1000, 600);
        const double before = statusMegabytes("VmRSS");
        resetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        page.showResults();
        const QPixmap shown = page.grab();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        growth = statusMegabytes("VmRSS") - before;
        peak = statusMegabytes("VmHWM");
        benchmark::DoNotOptimize(shown.cacheKey());
    }
    state.counters["rows"] = static_cast<double>(ws.n_tau);
    state.counters["seconds"] = seconds;
    state.counters["rss_growth_MB"] = growth;
    state.counters["peak_rss_MB"] = peak;
}

void BM_CopyWholeResultsTable(benchmark::State& state)
{
    const AnalysisWorkspace& ws = processedWorkspace();
    ResultsGrid page(ws);
    page.showResults();
    for (auto _ : state) {
        const QString text = page.copyText();
        benchmark::DoNotOptimize(text.size());
    }
    state.counters["rows"] = static_cast<double>(ws.n_tau);
}

} // namespace

BENCHMARK(BM_OpenResultsPage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CopyWholeResultsTable)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
