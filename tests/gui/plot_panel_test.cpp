#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/sci_error_series.h"
#include "common/gui/colour_swatch.h"
#include "qstring_printer.h"
#include "window_fixture.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The inset range goes to decades and back: a few ulps of relative error.
constexpr double kInsetRoundTrip = 1e-13;

struct PlotPanel : WindowFixture {
    // Results as Process leaves them: four averaging times.
    void giveResults(std::vector<double> adev)
    {
        AnalysisWorkspace& ws = window->workspace();
        ws.n_tau = static_cast<int>(adev.size());
        std::vector<double> tau;
        for (std::size_t i = 0; i < adev.size(); ++i)
            tau.push_back(std::ldexp(1.0, static_cast<int>(i)));
        ws.tau.assign(tau);
        ws.adev.assign(adev);
        std::vector<double> lower, upper;
        for (double a : adev) {
            lower.push_back(0.2 * a);
            upper.push_back(0.5 * a);
        }
        ws.lbar.assign(lower);
        ws.hbar.assign(upper);
        for (NamedVector* v : { &ws.mdev, &ws.tdev, &ws.hdev })
            v->assign(adev);
        ws.processed = true;
    }

    bool inLegend(QCPAbstractPlottable* series) const { return window->Chart1->legend->hasItemWithPlottable(series); }
};

} // namespace

TEST_F(PlotPanel, BoundSeriesExistFromStartUpOutOfTheLegend)
{
    ASSERT_NE(window->LowerBound_plot, nullptr);
    EXPECT_EQ(window->LowerBound_plot->name(), "Lower Bound");
    EXPECT_EQ(window->UpperBound_plot->name(), "Upper Bound");
    EXPECT_EQ(window->LowerBound_plot->ErrorStyle(), essBottom);
    EXPECT_EQ(window->UpperBound_plot->ErrorStyle(), essTop);
    EXPECT_EQ(window->UpperBound_plot->ErrorWidth(), 500);
    EXPECT_EQ(window->UpperBound_plot->SeriesColor(), QColor(Qt::red));
    EXPECT_FALSE(inLegend(window->LowerBound_plot));
    EXPECT_EQ(window->Chart1->subtitle()->text(), "Allan STD DEV");
    EXPECT_EQ(window->Chart1->yAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(window->Chart2->subtitle()->text(), "Data Values");
    EXPECT_EQ(window->Chart4->subtitle()->text(), "PSD of Data");
}

TEST_F(PlotPanel, BeforeTheFirstProcessOnlyTheAdevBoxesAct)
{
    window->MSigma_plot->addData(1, 1); // something the MDEV box must leave alone
    window->CheckBox6->click(); // unchecked
    window->CheckBox6->click(); // checked again: nothing to draw
    EXPECT_EQ(window->Sigma_plot->dataCount(), 0);
    EXPECT_TRUE(inLegend(window->Sigma_plot));
    window->CheckBox7->click();
    EXPECT_EQ(window->MSigma_plot->dataCount(), 1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(PlotPanel, AdevAndErrorBarBoxes)
{
    giveResults({ 1e-11, 7e-12, 4e-12, 2e-12 });
    TForm1& w = *window;

    w.CheckBox6->click(); // ADEV off: curve and both bounds gone, whatever "Error Bar" says
    EXPECT_EQ(w.Sigma_plot->dataCount(), 0);
    EXPECT_EQ(w.LowerBound_plot->count(), 0);
    EXPECT_FALSE(inLegend(w.Sigma_plot) || inLegend(w.LowerBound_plot) || inLegend(w.UpperBound_plot));

    w.CheckBox9->click(); // Error Bar off
    w.CheckBox6->click(); // ADEV on: the curve without bars
    EXPECT_EQ(w.Sigma_plot->dataCount(), 4);
    EXPECT_EQ(w.LowerBound_plot->count(), 0);
    EXPECT_TRUE(inLegend(w.Sigma_plot));
    EXPECT_FALSE(inLegend(w.UpperBound_plot));

    w.CheckBox9->click(); // Error Bar on: the bars are back
    ASSERT_EQ(w.LowerBound_plot->count(), 4);
    ASSERT_EQ(w.UpperBound_plot->count(), 4);
    EXPECT_TRUE(inLegend(w.LowerBound_plot) && inLegend(w.UpperBound_plot));
    EXPECT_EQ(w.LowerBound_plot->point(2).value, 4e-12);
    EXPECT_EQ(w.LowerBound_plot->GetErrorValue(2), 0.2 * 4e-12);
    EXPECT_EQ(w.UpperBound_plot->GetErrorValue(2), 0.5 * 4e-12);
    EXPECT_FALSE(w.LowerBound_plot->point(2).colour.isValid()); // bars take the series colour

    w.CheckBox6->click(); // ADEV off, then Error Bar toggled twice: no bars without the curve
    w.CheckBox9->click();
    w.CheckBox9->click();
    EXPECT_EQ(w.LowerBound_plot->count(), 0);
}

TEST_F(PlotPanel, DeviationBoxesRedrawOnlyProcessedResults)
{
    giveResults({ 1e-11, 7e-12, 4e-12 });
    window->workspace().processed = false; // a new file was loaded since
    window->CheckBox7->click();
    window->CheckBox7->click();
    EXPECT_EQ(window->MSigma_plot->dataCount(), 0);

    window->workspace().processed = true;
    window->CheckBox8->click(); // TDEV off
    EXPECT_EQ(window->TSigma_plot->dataCount(), 0);
    EXPECT_FALSE(inLegend(window->TSigma_plot));
    window->CheckBox4->click(); // HDEV off
    window->CheckBox4->click(); // and on: three points in the swatch's colour
    EXPECT_EQ(window->HSigma_plot->dataCount(), 3);
    EXPECT_TRUE(inLegend(window->HSigma_plot));
    EXPECT_EQ(window->HSigma_plot->pen().color(), window->Shape4->colour());
}

TEST_F(PlotPanel, DecadeRuleOnTheSigmaAxis)
{
    // Only the ADEV curve is shown; its automatic range is that of its values.
    window->CheckBox9->click();
    giveResults({ 1e-11, 6e-12, 2e-12 });
    window->CheckBox6->click();
    window->CheckBox6->click();
    QCPRange range = KestraChart::insetRange(window->Chart1->yAxis);
    EXPECT_NEAR(range.lower, 1e-11 / 12, kInsetRoundTrip * 1e-11 / 12);
    EXPECT_NEAR(range.upper, 2.4e-11, kInsetRoundTrip * 2.4e-11);

    giveResults({ 1e-11, 1e-12, 1e-13 });
    window->CheckBox6->click();
    window->CheckBox6->click();
    range = KestraChart::insetRange(window->Chart1->yAxis);
    EXPECT_NEAR(range.lower, 1e-13, kInsetRoundTrip * 1e-13);
    EXPECT_NEAR(range.upper, 1e-11, kInsetRoundTrip * 1e-11);
    // The range shown leaves 5 % of the axis free at each end: the two decades
    // of the data take 90 % of it.
    EXPECT_NEAR(
        std::log10(window->Chart1->yAxis->range().upper / window->Chart1->yAxis->range().lower), 2 / 0.9, 1e-12);
}

TEST_F(PlotPanel, SwatchColoursTheCurveAndItsBarsAtOnce)
{
    giveResults({ 1e-11, 7e-12 });
    dialogs->nextColour = std::nullopt; // the user cancels
    emit window->Shape1->pressed();
    EXPECT_EQ(window->Shape1->colour(), QColor(Qt::red));

    dialogs->nextColour = QColor(Qt::magenta);
    emit window->Shape1->pressed();
    EXPECT_EQ(window->Shape1->colour(), QColor(Qt::magenta));
    EXPECT_EQ(window->Sigma_plot->pen().color(), QColor(Qt::magenta));
    EXPECT_EQ(window->LowerBound_plot->ErrorPen().color(), QColor(Qt::magenta));
    EXPECT_EQ(window->UpperBound_plot->SeriesColor(), QColor(Qt::magenta));

    dialogs->nextColour = QColor(Qt::darkCyan);
    emit window->Shape5->pressed();
    EXPECT_EQ(window->LineF_plot->pen().color(), QColor(Qt::darkCyan));
    EXPECT_EQ(window->LineF_plot->pen().style(), Qt::DotLine);
}

TEST_F(PlotPanel, MarksTipShowsTheValuesOfThePointUnderTheMouse)
{
    giveResults({ 1e-11, 7e-12, 4e-12 });
    window->Chart1->resize(600, 400);
    window->CheckBox6->click();
    window->CheckBox6->click();
    const QPointF onPoint(window->Chart1->xAxis->coordToPixel(2), window->Chart1->yAxis->coordToPixel(7e-12));
    EXPECT_EQ(window->Chart1->marksTipAt(onPoint), "2  7e-12");
    EXPECT_TRUE(window->Chart1->marksTipAt(onPoint + QPointF(40, 40)).isEmpty());
}
