// The analysis charts apart from the window, as kestra-cli's report draws them.

#include "analysis/workspace.h"
#include "chart/gui/analysis_charts.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/sci_error_series.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Three averaging times with bounds and, when `fitted`, a fitted line.
AnalysisWorkspace processedWorkspace(bool fitted)
{
    AnalysisWorkspace ws;
    ws.n_tau = 3;
    for (NamedVector* v : { &ws.tau, &ws.adev, &ws.mdev, &ws.tdev, &ws.hdev, &ws.lbar, &ws.hbar, &ws.sig_fit })
        v->assign(3, 0.0);
    for (std::size_t i = 1; i <= 3; ++i) {
        ws.tau(i) = static_cast<double>(1 << (i - 1));
        ws.adev(i) = ws.hdev(i) = ws.sig_fit(i) = 1e-11 / static_cast<double>(i);
        ws.mdev(i) = 0.8e-11 / static_cast<double>(i);
        ws.tdev(i) = 1e-11 * static_cast<double>(i);
        ws.lbar(i) = ws.hbar(i) = 1e-12;
    }
    ws.processed = ws.bars_computed = true;
    ws.fitted = fitted;
    return ws;
}

TEST(AnalysisCharts, SigmaTauChartFollowsTheStyle)
{
    struct Case {
        const char* name;
        bool fitted;
        SigmaTauStyle style;
        int adevPoints, boundPoints, mdevPoints, fitPoints;
    };
    SigmaTauStyle noAdev;
    noAdev.adev.shown = false;
    SigmaTauStyle noBars;
    noBars.errorBars = false;
    SigmaTauStyle noMdevNoLine;
    noMdevNoLine.mdev.shown = false;
    noMdevNoLine.fitLine.shown = false;
    const Case cases[] = {
        { "start-up style, no fit", false, SigmaTauStyle {}, 3, 3, 3, 0 },
        { "start-up style, fitted", true, SigmaTauStyle {}, 3, 3, 3, 3 },
        { "bounds only with the ADEV curve", true, noAdev, 0, 0, 3, 3 },
        { "no error bars", false, noBars, 3, 0, 3, 0 },
        { "MDEV and line off", true, noMdevNoLine, 3, 3, 0, 0 },
    };
    for (const Case& c : cases) {
        AnalysisCharts charts;
        const AnalysisWorkspace ws = processedWorkspace(c.fitted);
        charts.drawSigmaTau(ws, c.style);
        EXPECT_EQ(charts.adevCurve->dataCount(), c.adevPoints) << c.name;
        EXPECT_EQ(charts.lowerBounds->count(), c.boundPoints) << c.name;
        EXPECT_EQ(charts.upperBounds->count(), c.boundPoints) << c.name;
        EXPECT_EQ(charts.mdevCurve->dataCount(), c.mdevPoints) << c.name;
        EXPECT_EQ(charts.fitLine->dataCount(), c.fitPoints) << c.name;
        EXPECT_EQ(charts.sigmaTauChart->legend->hasItemWithPlottable(charts.fitLine), c.fitPoints > 0) << c.name;
        EXPECT_EQ(charts.sigmaTauChart->legend->hasItemWithPlottable(charts.lowerBounds), c.boundPoints > 0) << c.name;
    }
}

TEST(AnalysisCharts, CurvesTakeTheirStyleColours)
{
    AnalysisCharts charts;
    SigmaTauStyle style;
    style.adev.colour = QColor(10, 20, 30);
    style.tdev.colour = QColor(200, 100, 0);
    charts.drawSigmaTau(processedWorkspace(true), style);
    EXPECT_EQ(charts.adevCurve->pen().color(), style.adev.colour);
    EXPECT_EQ(charts.lowerBounds->pen().color(), style.adev.colour);
    EXPECT_EQ(charts.tdevCurve->pen().color(), style.tdev.colour);
    EXPECT_EQ(charts.fitLine->pen().color(), style.fitLine.colour);
}

// Off screen nobody sets the window's application font; the charts' texts must
// not fall back to the platform's default.
TEST(AnalysisCharts, TextsAreInTheProgramFontWhateverTheApplicationDefault)
{
    const QFont before = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 17));
    AnalysisCharts charts;
    QApplication::setFont(before);
    for (KestraChart* chart : { charts.sigmaTauChart, charts.dataChart, charts.spectrumChart })
        for (QCPAxis* axis : chart->axisRect()->axes()) {
            EXPECT_EQ(axis->tickLabelFont().family(), QStringLiteral("Liberation Sans"));
            EXPECT_EQ(axis->tickLabelFont().pixelSize(), 11);
        }
}

} // namespace
