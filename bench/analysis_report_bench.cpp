// The report that kestra-cli --report writes, after the analysis of the large
// data file (1e7 values): the three charts drawn off screen, the template
// filled and laid out, the PDF written. The analysis itself is done once,
// before the timing.

#include "bench_data.h"
#include "chart/gui/analysis_charts.h"
#include "cli/batch_analysis.h"
#include "report/figures/analysis_report.h"
#include "report/report_texts.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_AnalysisReportPdf(benchmark::State& state)
{
    BatchRequest request;
    request.dataFile = largeDataFile('.').path.string();
    request.fit = FitSettings {};
    const BatchResult analysis = runBatchAnalysis(request);
    if (analysis.exitStatus != 0) {
        state.SkipWithError("the analysis stopped");
        return;
    }
    const QTemporaryDir folder;
    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        AnalysisCharts charts;
        drawAnalysisCharts(charts, analysis.ws);
        if (!writeAnalysisReport(analysis.ws, ReportControls {}, charts, pdf).isEmpty())
            state.SkipWithError("the report was not written");
    }
}

} // namespace

BENCHMARK(BM_AnalysisReportPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
