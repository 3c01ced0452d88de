// The sigma-tau chart's legend hides none of the plotted points: on screen, on
// the printed page and in the report's figure, wherever the user puts it.

#include "analysis/preprocess.h"
#include "analysis/process.h"
#include "chart/gui/analysis_charts.h"
#include "chart/gui/kestra_chart.h"
#include "report/figures/analysis_report.h"
#include "report/gui/chart_output.h"
#include "report/report_texts.h"
#include "support/random_series.h"
#include "workspace/workspace.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// 4096 values of white frequency noise through PreProcess and Process: ADEV,
// MDEV and HDEV fall with τ while TDEV climbs into the upper right corner,
// where a legend inside the axes would sit.
AnalysisWorkspace whiteFmResults()
{
    AnalysisWorkspace ws;
    std::vector<double> values;
    for (double v : whiteNoise(4096, 7))
        values.push_back(1e-11 * v);
    ws.raw_data.assign(values);
    runPreProcess(PreprocessSettings {}, ws);
    ProcessSettings settings;
    settings.tau0 = 1;
    runProcess(settings, ws);
    return ws;
}

// The plotted points of the chart, in its pixels as last laid out, that fall
// inside its legend's box; the series are named by their titles.
QStringList pointsUnderLegend(KestraChart& chart)
{
    QStringList covered;
    const QRect box = chart.legend->outerRect();
    for (int i = 0; i < chart.plottableCount(); ++i) {
        QCPAbstractPlottable* series = chart.plottable(i);
        QCPPlottableInterface1D* points = series->interface1D();
        for (int k = 0; points && k < points->dataCount(); ++k)
            if (box.contains(points->dataPixelPosition(k).toPoint()))
                covered << series->name() + QStringLiteral(" #") + QString::number(k);
    }
    return covered;
}

struct LegendPlacement : ::testing::TestWithParam<KestraChart::LegendSide> {
    AnalysisWorkspace ws = whiteFmResults();
    AnalysisCharts charts;

    LegendPlacement()
    {
        charts.sigmaTauChart->resize(700, 480);
        charts.sigmaTauChart->setLegendSide(GetParam());
        charts.drawSigmaTau(ws, SigmaTauStyle {});
    }

    // The test means nothing unless the legend lists the four curves and the
    // bounds, and every curve has its points.
    void expectFullLegend() const
    {
        ASSERT_EQ(charts.sigmaTauChart->legend->itemCount(), 6);
        ASSERT_GT(charts.tdevCurve->dataCount(), 5);
        ASSERT_FALSE(charts.sigmaTauChart->legend->outerRect().isEmpty());
    }
};

} // namespace

TEST_P(LegendPlacement, OnScreen)
{
    charts.sigmaTauChart->replot();
    expectFullLegend();
    EXPECT_EQ(pointsUnderLegend(*charts.sigmaTauChart), QStringList());
}

TEST_P(LegendPlacement, OnThePrintedPage)
{
    QTemporaryDir folder;
    for (bool proportional : { false, true }) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("plot.pdf")));
        charts.sigmaTauChart->setPrintProportional(proportional);
        printChart(charts.sigmaTauChart, &printer);
        // The layout is still the one the page was drawn with.
        expectFullLegend();
        EXPECT_EQ(pointsUnderLegend(*charts.sigmaTauChart), QStringList()) << "proportional " << proportional;
    }
}

TEST_P(LegendPlacement, InTheReportFigure)
{
    prepareAnalysisReport(ws, ReportControls {}, charts);
    // The sigma-tau chart is the last figure drawn; its layout is the figure's.
    expectFullLegend();
    EXPECT_EQ(pointsUnderLegend(*charts.sigmaTauChart), QStringList());
}

INSTANTIATE_TEST_SUITE_P(EverySide, LegendPlacement,
    ::testing::Values(KestraChart::LegendSide::Right, KestraChart::LegendSide::Left, KestraChart::LegendSide::Top,
        KestraChart::LegendSide::Bottom));
