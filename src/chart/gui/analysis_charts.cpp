// The sigma-tau, data and spectrum charts: their axes, series and styles, and
// how the results of a workspace are drawn on them.

#include "chart/gui/analysis_charts.h"

#include "analysis/sigma_axis_range.h"
#include "analysis/workspace.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/printf_tickers.h"
#include "chart/gui/sci_error_series.h"
#include "chart/gui/series_data.h"

namespace {

QFont pixelFont(int pixels, bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Sans")); // has the Greek letters
    font.setPixelSize(pixels);
    font.setItalic(italic);
    return font;
}

void styleLogAxis(QCPAxis* axis, const QColor& minorGrid)
{
    auto ticker = QSharedPointer<PrintfLogTicker>::create("%5.5g");
    ticker->setSubTickCount(8);
    axis->setScaleType(QCPAxis::stLogarithmic);
    axis->setTicker(ticker);
    axis->setNumberFormat(QStringLiteral("g")); // the ticker's own text, no typeset powers
    axis->setBasePen(Qt::NoPen);
    axis->grid()->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    axis->grid()->setSubGridVisible(true);
    axis->grid()->setSubGridPen(QPen(minorGrid, 0, Qt::DotLine));
}

void styleLinearAxis(QCPAxis* axis, const char* format, const QString& title, int titlePixels)
{
    axis->setTicker(QSharedPointer<PrintfTicker>::create(format));
    axis->setNumberFormat(QStringLiteral("g")); // the ticker's own text, no typeset powers
    axis->setLabel(title);
    axis->setLabelFont(pixelFont(titlePixels));
}

QCPGraph* lineSeries(KestraChart* chart, const QString& title, const QColor& colour,
    QCPScatterStyle::ScatterShape marker, double markerSize)
{
    QCPGraph* graph = chart->addGraph();
    graph->setName(title);
    graph->setPen(QPen(colour, 1));
    graph->setScatterStyle(QCPScatterStyle(marker, colour, colour, markerSize));
    return graph;
}

// A fast line: no markers; QCustomPlot's adaptive sampling skips points that
// would fall on a pixel already drawn, so millions of values draw quickly.
QCPGraph* fastLineSeries(KestraChart* chart, const QString& title, const QColor& colour, int width = 1)
{
    QCPGraph* graph = chart->addGraph();
    graph->setName(title);
    graph->setPen(QPen(colour, width));
    graph->setAdaptiveSampling(true);
    graph->removeFromLegend();
    return graph;
}

TSciErrorSeries* confidenceBoundSeries(KestraChart* chart, const QString& title, TErrorSeriesStyle style)
{
    auto* series = new TSciErrorSeries(chart->xAxis, chart->yAxis);
    series->setName(title);
    series->setMarkerVisible(false);
    series->SetSeriesColor(Qt::red);
    series->SetErrorWidth(500);
    series->SetErrorStyle(style);
    series->removeFromLegend();
    return series;
}

// Puts the series in its chart's legend, its entry in the series' colour, or
// takes it out.
void showInLegend(QCPAbstractPlottable* series, bool shown)
{
    if (!shown) {
        series->removeFromLegend();
        return;
    }
    series->addToLegend();
    if (auto* item = qobject_cast<QCPPlottableLegendItem*>(series->parentPlot()->legend->itemWithPlottable(series)))
        item->setTextColor(series->pen().color());
}

} // namespace

AnalysisCharts::AnalysisCharts()
{
    Chart1 = new KestraChart(QStringLiteral("Allan STD DEV"));
    styleLogAxis(Chart1->xAxis, Qt::gray);
    styleLogAxis(Chart1->yAxis, QColor(192, 192, 192));
    Chart1->xAxis->setLabel(QStringLiteral("τ"));
    Chart1->xAxis->setLabelFont(pixelFont(21, true));
    Chart1->yAxis->setLabel(QStringLiteral("σ(τ)"));
    Chart1->yAxis->setLabelFont(pixelFont(24));
    Chart1->legend->setVisible(true);
    Chart1->legend->setFont(pixelFont(12));
    Chart1->legend->setBorderPen(QPen(Qt::gray));
    Chart1->setMarksTip(true);
    Chart1->setFullView([this] { AdjustSigmaAxis(); });
    Sigma_plot = lineSeries(Chart1, QStringLiteral("ADEV"), Qt::red, QCPScatterStyle::ssSquare, 3);
    MSigma_plot = lineSeries(Chart1, QStringLiteral("MDEV"), Qt::blue, QCPScatterStyle::ssTriangle, 6);
    TSigma_plot = lineSeries(Chart1, QStringLiteral("TDEV"), Qt::green, QCPScatterStyle::ssTriangleInverted, 6);
    HSigma_plot = lineSeries(Chart1, QStringLiteral("HDEV"), Qt::gray, QCPScatterStyle::ssCircle, 5);
    LineF_plot = lineSeries(Chart1, QStringLiteral("Line Fit "), Qt::black, QCPScatterStyle::ssNone, 3);
    LineF_plot->setPen(QPen(Qt::black, 1, Qt::DotLine));
    LowerBound_plot = confidenceBoundSeries(Chart1, QStringLiteral("Lower Bound"), essBottom);
    UpperBound_plot = confidenceBoundSeries(Chart1, QStringLiteral("Upper Bound"), essTop);
    for (QCPGraph* g : { Sigma_plot, MSigma_plot, TSigma_plot, HSigma_plot, LineF_plot })
        g->removeFromLegend();

    Chart2 = new KestraChart(QStringLiteral("Data Values"));
    styleLinearAxis(Chart2->xAxis, "%5.5g", QStringLiteral("Index"), 11);
    styleLinearAxis(Chart2->yAxis, "%5.3g", QStringLiteral("Data values"), 13);
    Chart2->yAxis->setTickLength(0, 7);
    Chart2->selectionRect()->setPen(QPen(Qt::green, 1, Qt::DotLine));
    Chart2->setMarksTip(true);
    Data_plot = fastLineSeries(Chart2, QStringLiteral("Data"), Qt::red);

    Chart4 = new KestraChart(QStringLiteral("PSD of Data"));
    styleLinearAxis(Chart4->xAxis, "%5.5g", QStringLiteral("log(F/Fs)"), 11);
    styleLinearAxis(Chart4->yAxis, "%5.5g", QStringLiteral("Log(PSD)"), 11);
    Chart4->setMarksTip(true);
    PSD_line = fastLineSeries(Chart4, QStringLiteral("PSD_Line"), Qt::red, 2);
    PSD_plot = fastLineSeries(Chart4, QStringLiteral("PSD"), QColor(0, 0, 128));

    for (QCPAbstractPlottable* series : std::initializer_list<QCPAbstractPlottable*> {
             Sigma_plot, MSigma_plot, TSigma_plot, LowerBound_plot, UpperBound_plot, Data_plot, PSD_plot, PSD_line })
        KestraChart::setValueFormat(series, "%5.2g");
}

AnalysisCharts::~AnalysisCharts()
{
    // A window that shows the charts is still alive here: deleting a chart
    // takes it out of its page first.
    delete Chart1;
    delete Chart2;
    delete Chart4;
}

void AnalysisCharts::setSeriesColour(QCPGraph* series, const QColor& colour)
{
    QPen pen = series->pen();
    pen.setColor(colour);
    series->setPen(pen);
    QCPScatterStyle marker = series->scatterStyle();
    marker.setPen(QPen(colour));
    marker.setBrush(colour);
    series->setScatterStyle(marker);
}

void AnalysisCharts::drawDataValues(const AnalysisWorkspace& ws)
{
    setIndexedValues(Data_plot, ws.data.values());
    Chart2->yAxis->setLabel(QStringLiteral("Data Values"));
    Chart2->xAxis->setLabel(QStringLiteral("index"));
    Chart2->rescaleAxes();
    Chart2->replot();
}

void AnalysisCharts::drawSpectrum(const AnalysisWorkspace& ws)
{
    setFinitePoints(PSD_plot, ws.lf.values(), ws.lP.values());
    setFinitePoints(PSD_line, ws.lf.values(), ws.f1.values());
    Chart4->rescaleAxes();
    Chart4->replot();
}

void AnalysisCharts::redrawAdevCurve(const AnalysisWorkspace& ws, const CurveStyle& adev, bool errorBars)
{
    Sigma_plot->data()->clear();
    LowerBound_plot->clear();
    UpperBound_plot->clear();
    const bool bars = adev.shown && errorBars;
    if (adev.shown) {
        setSeriesColour(Sigma_plot, adev.colour);
        for (int i = 1; i <= ws.n_tau; ++i) {
            const auto k = static_cast<std::size_t>(i);
            Sigma_plot->addData(ws.tau(k), ws.adev(k));
            if (bars) {
                LowerBound_plot->AddErrorPoint(ws.tau(k), ws.adev(k), ws.lbar(k));
                UpperBound_plot->AddErrorPoint(ws.tau(k), ws.adev(k), ws.hbar(k));
            }
        }
    }
    showInLegend(Sigma_plot, adev.shown);
    showInLegend(LowerBound_plot, bars);
    showInLegend(UpperBound_plot, bars);
}

void AnalysisCharts::redrawDeviationCurve(
    const AnalysisWorkspace& ws, QCPGraph* series, const NamedVector& values, const CurveStyle& style)
{
    series->data()->clear();
    if (style.shown) {
        setSeriesColour(series, style.colour);
        for (int i = 1; i <= ws.n_tau; ++i)
            series->addData(ws.tau(static_cast<std::size_t>(i)), values(static_cast<std::size_t>(i)));
    }
    showInLegend(series, style.shown);
}

void AnalysisCharts::drawFitLine(const AnalysisWorkspace& ws, const QColor& colour)
{
    LineF_plot->data()->clear();
    QPen pen = LineF_plot->pen();
    pen.setColor(colour);
    LineF_plot->setPen(pen);
    for (int i = 1; i <= ws.n_tau; ++i)
        LineF_plot->addData(ws.tau(static_cast<std::size_t>(i)), ws.sig_fit(static_cast<std::size_t>(i)));
    LineF_plot->addToLegend();
}

void AnalysisCharts::removeFitLine()
{
    LineF_plot->data()->clear();
    LineF_plot->removeFromLegend();
}

void AnalysisCharts::drawSigmaTau(const AnalysisWorkspace& ws, const SigmaTauStyle& style)
{
    LowerBound_plot->SetSeriesColor(style.adev.colour);
    UpperBound_plot->SetSeriesColor(style.adev.colour);
    redrawAdevCurve(ws, style.adev, style.errorBars);
    redrawDeviationCurve(ws, MSigma_plot, ws.mdev, style.mdev);
    redrawDeviationCurve(ws, TSigma_plot, ws.tdev, style.tdev);
    redrawDeviationCurve(ws, HSigma_plot, ws.hdev, style.hdev);
    if (ws.fitted && style.fitLine.shown)
        drawFitLine(ws, style.fitLine.colour);
    else
        removeFitLine();
    AdjustSigmaAxis();
}

void AnalysisCharts::AdjustSigmaAxis()
{
    // The automatic ranges are those of the series shown.
    Chart1->xAxis->rescale(true);
    Chart1->yAxis->rescale(true);
    const QCPRange taus = Chart1->xAxis->range();
    QCPRange sigmas = Chart1->yAxis->range();
    if (const auto fixed = decadeRuleRange(sigmas.lower, sigmas.upper))
        sigmas = QCPRange(fixed->minimum, fixed->maximum);
    KestraChart::setInsetRange(Chart1->xAxis, taus.lower, taus.upper);
    KestraChart::setInsetRange(Chart1->yAxis, sigmas.lower, sigmas.upper);
    Chart1->replot();
}
