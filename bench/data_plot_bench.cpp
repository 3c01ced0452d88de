// Drawing the data page: 1e5, 1e6 and 1e7 values handed to the data chart and
// drawn once, offscreen. QCustomPlot's adaptive sampling keeps the drawing
// itself nearly independent of the number of values.

#include "bench_data.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/series_data.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_DataPageDraw(benchmark::State& state)
{
    const std::vector<double> values = whiteFrequencyNoise(static_cast<std::size_t>(state.range(0)));
    KestraChart chart(QStringLiteral("Data Values"));
    chart.resize(680, 480);
    QCPGraph* data = chart.addGraph();
    data->setAdaptiveSampling(true);
    for (auto _ : state) {
        setIndexedValues(data, values);
        chart.rescaleAxes();
        benchmark::DoNotOptimize(chart.toPixmap());
    }
}

} // namespace

BENCHMARK(BM_DataPageDraw)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
