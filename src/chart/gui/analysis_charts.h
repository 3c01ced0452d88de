#pragma once

#include "analysis/statistic_registry.h"

#include <QColor>
#include <QString>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class KestraChart;
class NamedVector;
struct ConfidenceIntervals;
class QCPAbstractPlottable;
class QCPGraph;
class TSciErrorSeries;
struct AnalysisWorkspace;
struct CurveColour;
struct StatisticDescriptor;

// Whether a curve of the sigma-tau chart is drawn, and in which colour.
struct CurveStyle {
    bool shown = true;
    QColor colour;
};

// The colour of the chart library for a colour of the core.
QColor toQColor(const CurveColour& colour);

// How the sigma-tau chart shows the results; the defaults are the window's
// start-up settings, which kestra-cli draws its report figures with: every
// curve shown, in its colour of the statistic registry.
struct SigmaTauStyle {
    SigmaTauStyle();

    CurveStyle adev;
    // The confidence bounds of ADEV, drawn only with the ADEV curve, and those
    // of every other curve shown when the results hold them (Greenhall's EDF).
    bool errorBars = true;
    CurveStyle mdev;
    CurveStyle tdev;
    CurveStyle hdev;
    // The optional statistics, by key: drawn only where Process computed them
    // (see redrawDeviationCurve), when shown.
    std::map<std::string, CurveStyle, std::less<>> optional;
    CurveStyle fitLine { true, Qt::black };

    // The style of a statistic's curve (one of the four fields, or its entry of `optional`).
    CurveStyle& of(const StatisticDescriptor& statistic);
    const CurveStyle& of(const StatisticDescriptor& statistic) const;
};

// The three charts of an analysis, with their series, and how each shows the
// results of a workspace. The window shows them in its
// notebook; kestra-cli draws them off screen for its report. The charts are
// made without a parent and deleted with this object.
class AnalysisCharts {
public:
    AnalysisCharts();
    ~AnalysisCharts();
    AnalysisCharts(const AnalysisCharts&) = delete;
    AnalysisCharts& operator=(const AnalysisCharts&) = delete;

    // The data chart: the values against their index, or against their time
    // when time tags placed them, the axes fitted to them.
    void drawDataValues(const AnalysisWorkspace& ws);
    // The spectrum chart: the periodogram and its fitted line, axes fitted.
    void drawSpectrum(const AnalysisWorkspace& ws);

    // The ADEV curve and, when `errorBars`, its confidence bounds, from the
    // last results (none when the workspace holds no processed results); the
    // bounds take the curve's colour.
    void redrawAdevCurve(const AnalysisWorkspace& ws, const CurveStyle& adev, bool errorBars);
    // The curve of any statistic but ADEV alike (MDEV, TDEV, HDEV, each
    // optional one): from its values in the results when `style.shown` and
    // the results hold them (an optional statistic only where Process
    // computed it), with its confidence bounds when `errorBars` and the
    // results hold intervals for it.
    void redrawDeviationCurve(
        const AnalysisWorkspace& ws, const StatisticDescriptor& statistic, const CurveStyle& style, bool errorBars);
    // Every curve but ADEV's so, as `style` shows them.
    void redrawDeviationCurves(const AnalysisWorkspace& ws, const SigmaTauStyle& style);
    // The fitted curve at every averaging time, in `colour`, in the legend.
    void drawFitLine(const AnalysisWorkspace& ws, const QColor& colour);
    void removeFitLine();
    // The whole sigma-tau chart afresh: every curve, the bounds, the fitted line
    // when the workspace holds a fit, and the axes.
    void drawSigmaTau(const AnalysisWorkspace& ws, const SigmaTauStyle& style);

    // Empties every series of the three charts but the kept curves, for a
    // newly loaded file whose analysis has not run yet: no curve of the
    // previous file stays under the new file's name.
    void clearResults();

    // The sigma-tau chart's axes fitted to the series shown, the vertical one
    // by the decade rule, and the chart redrawn.
    void AdjustSigmaAxis();

    // Puts a series of the sigma-tau chart in its legend or takes it out; the
    // entries keep the order ADEV, its bounds, the other statistics in the
    // order of the registry (MDEV, TDEV, HDEV, the optional ones), the fitted
    // line, then the kept curves in the order they were kept.
    void showInLegend(QCPAbstractPlottable* series, bool shown);

    // Curves kept for comparison: copies of the ADEV curve and its bounds of
    // the results in `ws`, named `name`, each in a colour and marker of its
    // own, drawn on the sigma-tau chart until cleared. Redrawing the results
    // leaves them as they are. At most kMaxKeptCurves; keepAdevCurve is false,
    // and keeps nothing, when that many are kept already.
    static constexpr int kMaxKeptCurves = static_cast<int>(kKeptCurveCount);
    bool keepAdevCurve(const AnalysisWorkspace& ws, const QString& name);
    void clearKeptCurves();
    // The kept curves, the first kept first (their bounds are not listed).
    std::vector<QCPGraph*> keptCurves() const;

    // A curve's line and markers in `colour`.
    static void setSeriesColour(QCPGraph* series, const QColor& colour);

    KestraChart* sigmaTauChart = nullptr;
    KestraChart* dataChart = nullptr; // the values against their index
    KestraChart* spectrumChart = nullptr; // the periodogram and its fitted line
    QCPGraph* adevCurve = nullptr;
    QCPGraph* mdevCurve = nullptr;
    QCPGraph* tdevCurve = nullptr;
    QCPGraph* hdevCurve = nullptr;
    QCPGraph* fitLine = nullptr;
    TSciErrorSeries* lowerBounds = nullptr; // of the ADEV confidence intervals
    TSciErrorSeries* upperBounds = nullptr;
    // The bounds of a curve other than ADEV, in its colour, not in the legend.
    struct CurveBounds {
        TSciErrorSeries* lower = nullptr;
        TSciErrorSeries* upper = nullptr;
    };
    // The curve of the statistic `key` (every entry of the registry has one);
    // nullptr for an unknown key.
    QCPGraph* statisticCurve(std::string_view key) const;
    QCPGraph* dataCurve = nullptr;
    QCPGraph* spectrumLine = nullptr;
    QCPGraph* periodogram = nullptr;

    // The bounds of a statistic's curve other than ADEV; none for another series.
    CurveBounds boundsOf(const QCPGraph* series) const;

    // The marks tip of a point of the sigma-tau chart: the curve's name, τ in
    // seconds and the value to 5 significant digits, then the confidence
    // bounds and the number of terms behind the value where the results hold
    // them; a bound series' point tells of its curve's point. Empty for a
    // series that is not a curve of results.
    QString pointTip(const QCPAbstractPlottable* series, int index) const;

private:
    // What the tip tells of a point beyond its τ and value.
    struct PointNote {
        double lower = std::numeric_limits<double>::quiet_NaN();
        double upper = std::numeric_limits<double>::quiet_NaN();
        std::size_t terms = 0; // 0: not known
    };
    // The notes of a curve's points from the results in `ws`: the bounds
    // `lower` and `upper` where they hold a value for every τ, and the terms
    // of `statistic` behind each value.
    static std::vector<PointNote> pointNotes(const AnalysisWorkspace& ws, const NamedVector* lower,
        const NamedVector* upper, const StatisticDescriptor& statistic);
    // The curve whose points a series shows: itself, or the curve of a bound series.
    const QCPAbstractPlottable* curveOf(const QCPAbstractPlottable* series) const;
    std::map<const QCPAbstractPlottable*, std::vector<PointNote>> notes_;

    // The curve of each statistic of the registry, in its order, with its
    // bounds (none for ADEV, whose bounds are lowerBounds and upperBounds, or
    // for a statistic without intervals).
    struct StatisticCurve {
        const StatisticDescriptor* statistic;
        QCPGraph* curve;
        CurveBounds bounds;
    };
    std::vector<StatisticCurve> statisticCurves_;
    const StatisticCurve* statisticCurveOf(const QCPGraph* series) const; // none for another series
    struct KeptCurve {
        QCPGraph* curve;
        TSciErrorSeries* lowerBounds;
        TSciErrorSeries* upperBounds;
    };
    std::vector<KeptCurve> kept_;
};
