// The sigma-tau, data and spectrum charts: their axes, series and styles, and
// how the results of a workspace are drawn on them.

#include "chart/gui/analysis_charts.h"

#include "analysis/sigma_axis_range.h"
#include "analysis/workspace.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/printf_tickers.h"
#include "chart/gui/sci_error_series.h"
#include "chart/gui/series_data.h"
#include "chart/gui/series_legend_item.h"
#include "common/c_format.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    return series;
}

// The kept curves' colours and markers, one each, none of them those of the
// fixed curves (red squares, blue and green triangles, grey circles, the
// black dotted line).
struct KeptCurveStyle {
    QColor colour;
    QCPScatterStyle::ScatterShape marker;
};
const KeptCurveStyle kKeptCurveStyles[AnalysisCharts::kMaxKeptCurves] = {
    { QColor(128, 0, 128), QCPScatterStyle::ssDiamond },
    { QColor(0, 128, 128), QCPScatterStyle::ssCross },
    { QColor(230, 120, 0), QCPScatterStyle::ssPlus },
    { QColor(0, 0, 128), QCPScatterStyle::ssStar },
    { QColor(128, 128, 0), QCPScatterStyle::ssCrossCircle },
    { QColor(139, 69, 19), QCPScatterStyle::ssPlusSquare },
    { QColor(0, 100, 0), QCPScatterStyle::ssCrossSquare },
    { QColor(199, 21, 133), QCPScatterStyle::ssPlusCircle },
};

} // namespace

AnalysisCharts::AnalysisCharts()
{
    sigmaTauChart = new KestraChart(QStringLiteral("Allan STD DEV"));
    styleLogAxis(sigmaTauChart->xAxis, Qt::gray);
    styleLogAxis(sigmaTauChart->yAxis, QColor(192, 192, 192));
    sigmaTauChart->xAxis->setLabel(QStringLiteral("τ (s)"));
    sigmaTauChart->xAxis->setLabelFont(pixelFont(21, true));
    sigmaTauChart->yAxis->setLabel(QStringLiteral("σ(τ)"));
    sigmaTauChart->yAxis->setLabelFont(pixelFont(24));
    sigmaTauChart->legend->setFont(pixelFont(12));
    sigmaTauChart->setLegendShown(true);
    sigmaTauChart->setPrintMargins({ 16, 15, 14, 29 });
    sigmaTauChart->setMarksTip(true);
    sigmaTauChart->setPointTip(
        [this](const QCPAbstractPlottable* series, int index) { return pointTip(series, index); });
    sigmaTauChart->setFullView([this] { AdjustSigmaAxis(); });
    adevCurve = lineSeries(sigmaTauChart, QStringLiteral("ADEV"), Qt::red, QCPScatterStyle::ssSquare, 3);
    mdevCurve = lineSeries(sigmaTauChart, QStringLiteral("MDEV"), Qt::blue, QCPScatterStyle::ssTriangle, 6);
    tdevCurve = lineSeries(sigmaTauChart, QStringLiteral("TDEV"), Qt::green, QCPScatterStyle::ssTriangleInverted, 6);
    hdevCurve = lineSeries(sigmaTauChart, QStringLiteral("HDEV"), Qt::gray, QCPScatterStyle::ssCircle, 5);
    totdevCurve = lineSeries(sigmaTauChart, QStringLiteral("TOTDEV"), Qt::magenta, QCPScatterStyle::ssDiamond, 6);
    fitLine = lineSeries(sigmaTauChart, QStringLiteral("Line Fit "), Qt::black, QCPScatterStyle::ssNone, 3);
    fitLine->setPen(QPen(Qt::black, 1, Qt::DotLine));
    lowerBounds = confidenceBoundSeries(sigmaTauChart, QStringLiteral("Lower Bound"), essBottom);
    upperBounds = confidenceBoundSeries(sigmaTauChart, QStringLiteral("Upper Bound"), essTop);
    for (const auto& [curve, intervals] : { std::pair { mdevCurve, &AnalysisWorkspace::mdev_ci },
             std::pair { tdevCurve, &AnalysisWorkspace::tdev_ci }, std::pair { hdevCurve, &AnalysisWorkspace::hdev_ci },
             std::pair { totdevCurve, &AnalysisWorkspace::totdev_ci } }) {
        const CurveBounds bounds { confidenceBoundSeries(
                                       sigmaTauChart, curve->name() + QStringLiteral(" Lower Bound"), essBottom),
            confidenceBoundSeries(sigmaTauChart, curve->name() + QStringLiteral(" Upper Bound"), essTop) };
        for (TSciErrorSeries* series : { bounds.lower, bounds.upper })
            series->SetSeriesColor(curve->pen().color());
        boundedCurves_.push_back({ curve, bounds, intervals });
    }

    dataChart = new KestraChart(QStringLiteral("Data Values"));
    styleLinearAxis(dataChart->xAxis, "%5.5g", QStringLiteral("Index"), 11);
    styleLinearAxis(dataChart->yAxis, "%5.3g", QStringLiteral("Data values"), 13);
    dataChart->yAxis->setTickLength(0, 7);
    dataChart->selectionRect()->setPen(QPen(Qt::green, 1, Qt::DotLine));
    dataChart->setPrintMargins({ 15, 24, 15, 24 });
    dataChart->setMarksTip(true);
    dataCurve = fastLineSeries(dataChart, QStringLiteral("Data"), Qt::red);

    spectrumChart = new KestraChart(QStringLiteral("PSD of Data"));
    styleLinearAxis(spectrumChart->xAxis, "%5.5g", QStringLiteral("log(F/Fs)"), 11);
    styleLinearAxis(spectrumChart->yAxis, "%5.5g", QStringLiteral("Log(PSD)"), 11);
    spectrumChart->setPrintMargins({ 15, 19, 15, 19 });
    spectrumChart->setMarksTip(true);
    spectrumLine = fastLineSeries(spectrumChart, QStringLiteral("PSD_Line"), Qt::red, 2);
    periodogram = fastLineSeries(spectrumChart, QStringLiteral("PSD"), QColor(0, 0, 128));

    for (QCPAbstractPlottable* series : std::initializer_list<QCPAbstractPlottable*> {
             adevCurve, mdevCurve, tdevCurve, lowerBounds, upperBounds, dataCurve, periodogram, spectrumLine })
        KestraChart::setValueFormat(series, "%5.2g");
}

AnalysisCharts::~AnalysisCharts()
{
    // A window that shows the charts is still alive here: deleting a chart
    // takes it out of its page first.
    delete sigmaTauChart;
    delete dataChart;
    delete spectrumChart;
}

void AnalysisCharts::showInLegend(QCPAbstractPlottable* series, bool shown)
{
    // The legend lists its entries in one order, whatever order the curves
    // were switched on in: it is made again from that order.
    std::vector<QCPAbstractPlottable*> order
        = { adevCurve, lowerBounds, upperBounds, mdevCurve, tdevCurve, hdevCurve, totdevCurve, fitLine };
    for (const KeptCurve& kept : kept_)
        order.push_back(kept.curve);
    QCPLegend* legend = sigmaTauChart->legend;
    std::vector<QCPAbstractPlottable*> entries;
    for (QCPAbstractPlottable* candidate : order)
        if (candidate == series ? shown : legend->hasItemWithPlottable(candidate))
            entries.push_back(candidate);
    legend->clearItems();
    for (QCPAbstractPlottable* entry : entries)
        legend->addItem(new SeriesLegendItem(legend, entry));
}

bool AnalysisCharts::keepAdevCurve(const AnalysisWorkspace& ws, const QString& name)
{
    if (kept_.size() >= static_cast<std::size_t>(kMaxKeptCurves))
        return false;
    const KeptCurveStyle& style = kKeptCurveStyles[kept_.size()];
    KeptCurve kept { lineSeries(sigmaTauChart, name, style.colour, style.marker, 7),
        confidenceBoundSeries(sigmaTauChart, name, essBottom), confidenceBoundSeries(sigmaTauChart, name, essTop) };
    for (TSciErrorSeries* bounds : { kept.lowerBounds, kept.upperBounds }) {
        bounds->SetSeriesColor(style.colour);
        KestraChart::setValueFormat(bounds, "%5.2g");
    }
    KestraChart::setValueFormat(kept.curve, "%5.2g");
    for (int i = 1; i <= ws.n_tau; ++i) {
        const auto k = static_cast<std::size_t>(i);
        kept.curve->addData(ws.tau(k), ws.adev(k));
        kept.lowerBounds->AddErrorPoint(ws.tau(k), ws.adev(k), ws.lbar(k));
        kept.upperBounds->AddErrorPoint(ws.tau(k), ws.adev(k), ws.hbar(k));
    }
    notes_[kept.curve] = pointNotes(ws, &ws.siginf, &ws.sigsup, Terms::M1);
    kept_.push_back(kept);
    showInLegend(kept.curve, true);
    return true;
}

void AnalysisCharts::clearKeptCurves()
{
    const std::vector<KeptCurve> kept = std::exchange(kept_, {});
    for (const KeptCurve& curve : kept)
        notes_.erase(curve.curve);
    for (const KeptCurve& curve : kept)
        for (QCPAbstractPlottable* series :
            std::initializer_list<QCPAbstractPlottable*> { curve.curve, curve.lowerBounds, curve.upperBounds })
            sigmaTauChart->removePlottable(series);
    showInLegend(adevCurve, sigmaTauChart->legend->hasItemWithPlottable(adevCurve));
}

std::vector<QCPGraph*> AnalysisCharts::keptCurves() const
{
    std::vector<QCPGraph*> curves;
    for (const KeptCurve& kept : kept_)
        curves.push_back(kept.curve);
    return curves;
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
    // Values placed by time tags are drawn at their time, as long as no
    // outlier removal has shifted them off it: seconds from the first tag, or
    // the MJD itself with the digits a second needs.
    const bool timed = ws.time_column > 0 && ws.tau0_proposed > 0.0
        && ws.data.values().size() == static_cast<std::size_t>(ws.loaded_length);
    const bool mjd = timed && ws.time_unit == TimeUnit::Mjd;
    constexpr double kSecondsPerDay = 86400.0;
    const double step = !timed ? 1.0 : mjd ? ws.tau0_proposed / kSecondsPerDay : ws.tau0_proposed;
    setIndexedValues(dataCurve, ws.data.values(), mjd ? ws.time_start : 0.0, step);
    dataChart->xAxis->setTicker(QSharedPointer<PrintfTicker>::create(mjd ? "%.11g" : "%5.5g"));
    dataChart->yAxis->setLabel(QStringLiteral("Data Values"));
    dataChart->xAxis->setLabel(!timed ? QStringLiteral("index")
            : mjd                     ? QStringLiteral("MJD")
                                      : QStringLiteral("time (s)"));
    dataChart->rescaleAxes();
    dataChart->replot();
}

void AnalysisCharts::drawSpectrum(const AnalysisWorkspace& ws)
{
    setFinitePoints(periodogram, ws.lf.values(), ws.lP.values());
    setFinitePoints(spectrumLine, ws.lf.values(), ws.f1.values());
    spectrumChart->rescaleAxes();
    spectrumChart->replot();
}

void AnalysisCharts::redrawAdevCurve(const AnalysisWorkspace& ws, const CurveStyle& adev, bool errorBars)
{
    adevCurve->data()->clear();
    lowerBounds->clear();
    upperBounds->clear();
    const bool bars = adev.shown && errorBars;
    if (adev.shown) {
        setSeriesColour(adevCurve, adev.colour);
        // After a load the workspace still holds the previous file's numbers.
        const int K = ws.processed ? ws.n_tau : 0;
        for (int i = 1; i <= K; ++i) {
            const auto k = static_cast<std::size_t>(i);
            adevCurve->addData(ws.tau(k), ws.adev(k));
            if (bars) {
                lowerBounds->AddErrorPoint(ws.tau(k), ws.adev(k), ws.lbar(k));
                upperBounds->AddErrorPoint(ws.tau(k), ws.adev(k), ws.hbar(k));
            }
        }
    }
    notes_[adevCurve] = pointNotes(ws, &ws.siginf, &ws.sigsup, Terms::M1);
    showInLegend(adevCurve, adev.shown);
    showInLegend(lowerBounds, bars);
    showInLegend(upperBounds, bars);
}

std::vector<AnalysisCharts::PointNote> AnalysisCharts::pointNotes(
    const AnalysisWorkspace& ws, const NamedVector* lower, const NamedVector* upper, Terms terms)
{
    const std::size_t K = ws.processed ? static_cast<std::size_t>(std::max(ws.n_tau, 0)) : 0;
    std::vector<PointNote> notes(K);
    const bool bounded = lower && upper && lower->size() >= K && upper->size() >= K;
    for (std::size_t k = 1; k <= K; ++k) {
        PointNote& note = notes[k - 1];
        if (bounded) {
            note.lower = (*lower)(k);
            note.upper = (*upper)(k);
        }
        if (terms != Terms::None && ws.terms.size() >= K) {
            const DeviationTermCounts& m = ws.terms[k - 1];
            note.terms = terms == Terms::M1 ? m.M1 : terms == Terms::M2 ? m.M2 : m.M3;
        }
    }
    return notes;
}

const QCPAbstractPlottable* AnalysisCharts::curveOf(const QCPAbstractPlottable* series) const
{
    if (series == lowerBounds || series == upperBounds)
        return adevCurve;
    for (const BoundedCurve& bounded : boundedCurves_)
        if (series == bounded.bounds.lower || series == bounded.bounds.upper)
            return bounded.curve;
    for (const KeptCurve& kept : kept_)
        if (series == kept.lowerBounds || series == kept.upperBounds)
            return kept.curve;
    return series;
}

QString AnalysisCharts::pointTip(const QCPAbstractPlottable* series, int index) const
{
    const QCPAbstractPlottable* curve = curveOf(series);
    const auto found = notes_.find(curve);
    // interface1D() is not const in QCustomPlot, though it changes nothing.
    QCPPlottableInterface1D* points = const_cast<QCPAbstractPlottable*>(curve)->interface1D();
    if (found == notes_.end() || !points || index < 0 || index >= points->dataCount()
        || static_cast<std::size_t>(index) >= found->second.size())
        return {};
    const PointNote& note = found->second[static_cast<std::size_t>(index)];
    std::string tip = cformat("\nτ = %.5g s: %.5g", points->dataMainKey(index), points->dataMainValue(index));
    if (!std::isnan(note.lower) || !std::isnan(note.upper))
        tip += cformat("\nbounds %.5g to %.5g", note.lower, note.upper);
    if (note.terms > 0)
        tip += cformat("\n%zu terms", note.terms);
    return curve->name() + QString::fromStdString(tip);
}

const AnalysisCharts::BoundedCurve* AnalysisCharts::boundedCurve(const QCPGraph* series) const
{
    const auto found = std::find_if(boundedCurves_.begin(), boundedCurves_.end(),
        [series](const BoundedCurve& candidate) { return candidate.curve == series; });
    return found == boundedCurves_.end() ? nullptr : &*found;
}

AnalysisCharts::CurveBounds AnalysisCharts::boundsOf(const QCPGraph* series) const
{
    const BoundedCurve* bounded = boundedCurve(series);
    return bounded ? bounded->bounds : CurveBounds {};
}

void AnalysisCharts::redrawDeviationCurve(
    const AnalysisWorkspace& ws, QCPGraph* series, const NamedVector& values, const CurveStyle& style, bool errorBars)
{
    series->data()->clear();
    const BoundedCurve* bounded = boundedCurve(series);
    const ConfidenceIntervals* intervals = bounded ? &(ws.*bounded->intervals) : nullptr;
    const auto n_tau = static_cast<std::size_t>(std::max(ws.n_tau, 0));
    const bool shown = style.shown && values.size() >= n_tau;
    const bool bars = shown && errorBars && intervals && intervals->lower.size() >= n_tau;
    if (intervals)
        for (TSciErrorSeries* bounds : { bounded->bounds.lower, bounded->bounds.upper }) {
            bounds->clear();
            bounds->SetSeriesColor(style.colour);
        }
    if (shown) {
        setSeriesColour(series, style.colour);
        for (std::size_t k = 1; k <= n_tau; ++k) {
            series->addData(ws.tau(k), values(k));
            if (bars) {
                // Each bar ends at its bound, as the table prints it.
                bounded->bounds.lower->AddErrorPoint(ws.tau(k), values(k), std::abs(values(k) - intervals->lower(k)));
                bounded->bounds.upper->AddErrorPoint(ws.tau(k), values(k), std::abs(intervals->upper(k) - values(k)));
            }
        }
    }
    const Terms terms = series == mdevCurve || series == tdevCurve ? Terms::M2
        : series == hdevCurve                                      ? Terms::M3
                                                                   : Terms::None;
    notes_[series] = shown
        ? pointNotes(ws, intervals ? &intervals->lower : nullptr, intervals ? &intervals->upper : nullptr, terms)
        : std::vector<PointNote> {};
    showInLegend(series, shown);
}

void AnalysisCharts::redrawDeviationCurves(const AnalysisWorkspace& ws, const SigmaTauStyle& style)
{
    redrawDeviationCurve(ws, mdevCurve, ws.mdev, style.mdev, style.errorBars);
    redrawDeviationCurve(ws, tdevCurve, ws.tdev, style.tdev, style.errorBars);
    redrawDeviationCurve(ws, hdevCurve, ws.hdev, style.hdev, style.errorBars);
    redrawDeviationCurve(ws, totdevCurve, ws.totdev, style.totdev, style.errorBars);
}

void AnalysisCharts::drawFitLine(const AnalysisWorkspace& ws, const QColor& colour)
{
    fitLine->data()->clear();
    QPen pen = fitLine->pen();
    pen.setColor(colour);
    fitLine->setPen(pen);
    for (int i = 1; i <= ws.n_tau; ++i)
        fitLine->addData(ws.tau(static_cast<std::size_t>(i)), ws.sig_fit(static_cast<std::size_t>(i)));
    showInLegend(fitLine, true);
}

void AnalysisCharts::removeFitLine()
{
    fitLine->data()->clear();
    showInLegend(fitLine, false);
}

void AnalysisCharts::drawSigmaTau(const AnalysisWorkspace& ws, const SigmaTauStyle& style)
{
    lowerBounds->SetSeriesColor(style.adev.colour);
    upperBounds->SetSeriesColor(style.adev.colour);
    redrawAdevCurve(ws, style.adev, style.errorBars);
    redrawDeviationCurves(ws, style);
    if (ws.fitted && style.fitLine.shown)
        drawFitLine(ws, style.fitLine.colour);
    else
        removeFitLine();
    AdjustSigmaAxis();
}

void AnalysisCharts::clearResults()
{
    for (QCPGraph* curve : { adevCurve, mdevCurve, tdevCurve, hdevCurve, totdevCurve, fitLine }) {
        curve->data()->clear();
        notes_.erase(curve);
        showInLegend(curve, false);
    }
    for (TSciErrorSeries* bounds : { lowerBounds, upperBounds }) {
        bounds->clear();
        showInLegend(bounds, false);
    }
    for (const BoundedCurve& bounded : boundedCurves_) {
        bounded.bounds.lower->clear();
        bounded.bounds.upper->clear();
    }
    for (QCPGraph* series : { dataCurve, periodogram, spectrumLine })
        series->data()->clear();
    AdjustSigmaAxis();
    dataChart->replot();
    spectrumChart->replot();
}

void AnalysisCharts::AdjustSigmaAxis()
{
    // The automatic ranges are those of the series shown.
    sigmaTauChart->xAxis->rescale(true);
    sigmaTauChart->yAxis->rescale(true);
    const QCPRange taus = sigmaTauChart->xAxis->range();
    QCPRange sigmas = sigmaTauChart->yAxis->range();
    if (const auto fixed = decadeRuleRange(sigmas.lower, sigmas.upper))
        sigmas = QCPRange(fixed->minimum, fixed->maximum);
    KestraChart::setInsetRange(sigmaTauChart->xAxis, taus.lower, taus.upper);
    KestraChart::setInsetRange(sigmaTauChart->yAxis, sigmas.lower, sigmas.upper);
    sigmaTauChart->replot();
}
