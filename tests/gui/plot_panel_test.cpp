#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/sci_error_series.h"
#include "common/gui/colour_swatch.h"
#include "qstring_printer.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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

    bool inLegend(QCPAbstractPlottable* series) const
    {
        return window->charts().sigmaTauChart->legend->hasItemWithPlottable(series);
    }

    // The titles of the legend's entries, top to bottom.
    QStringList legendTitles() const
    {
        QStringList titles;
        QCPLegend* legend = window->charts().sigmaTauChart->legend;
        for (int i = 0; i < legend->itemCount(); ++i)
            if (auto* entry = qobject_cast<QCPPlottableLegendItem*>(legend->item(i)))
                titles << entry->plottable()->name();
        return titles;
    }
};

// The pixels of `picture` inside `area` whose colour `matches`.
int countPixels(const QImage& picture, const QRect& area, const std::function<bool(const QColor&)>& matches)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += matches(picture.pixelColor(x, y)) ? 1 : 0;
    return count;
}

} // namespace

TEST_F(PlotPanel, BoundSeriesExistFromStartUpOutOfTheLegend)
{
    ASSERT_NE(window->charts().lowerBounds, nullptr);
    EXPECT_EQ(window->charts().lowerBounds->name(), "Lower Bound");
    EXPECT_EQ(window->charts().upperBounds->name(), "Upper Bound");
    EXPECT_EQ(window->charts().lowerBounds->ErrorStyle(), essBottom);
    EXPECT_EQ(window->charts().upperBounds->ErrorStyle(), essTop);
    EXPECT_EQ(window->charts().upperBounds->ErrorWidth(), 500);
    EXPECT_EQ(window->charts().upperBounds->SeriesColor(), QColor(Qt::red));
    EXPECT_FALSE(inLegend(window->charts().lowerBounds));
    EXPECT_EQ(window->charts().sigmaTauChart->subtitle()->text(), "Allan STD DEV");
    EXPECT_EQ(window->charts().sigmaTauChart->yAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(window->charts().dataChart->subtitle()->text(), "Data Values");
    EXPECT_EQ(window->charts().spectrumChart->subtitle()->text(), "PSD of Data");
}

TEST_F(PlotPanel, BeforeTheFirstProcessOnlyTheAdevBoxesAct)
{
    window->charts().mdevCurve->addData(1, 1); // something the MDEV box must leave alone
    window->processControls().adevCheck->click(); // unchecked
    window->processControls().adevCheck->click(); // checked again: nothing to draw
    EXPECT_EQ(window->charts().adevCurve->dataCount(), 0);
    EXPECT_TRUE(inLegend(window->charts().adevCurve));
    window->processControls().mdevCheck->click();
    EXPECT_EQ(window->charts().mdevCurve->dataCount(), 1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(PlotPanel, AdevAndErrorBarBoxes)
{
    giveResults({ 1e-11, 7e-12, 4e-12, 2e-12 });
    MainWindow& w = *window;

    w.processControls().adevCheck->click(); // ADEV off: curve and both bounds gone, whatever "Error Bar" says
    EXPECT_EQ(w.charts().adevCurve->dataCount(), 0);
    EXPECT_EQ(w.charts().lowerBounds->count(), 0);
    EXPECT_FALSE(
        inLegend(w.charts().adevCurve) || inLegend(w.charts().lowerBounds) || inLegend(w.charts().upperBounds));

    w.processControls().errorBarCheck->click(); // Error Bar off
    w.processControls().adevCheck->click(); // ADEV on: the curve without bars
    EXPECT_EQ(w.charts().adevCurve->dataCount(), 4);
    EXPECT_EQ(w.charts().lowerBounds->count(), 0);
    EXPECT_TRUE(inLegend(w.charts().adevCurve));
    EXPECT_FALSE(inLegend(w.charts().upperBounds));

    w.processControls().errorBarCheck->click(); // Error Bar on: the bars are back
    ASSERT_EQ(w.charts().lowerBounds->count(), 4);
    ASSERT_EQ(w.charts().upperBounds->count(), 4);
    EXPECT_TRUE(inLegend(w.charts().lowerBounds) && inLegend(w.charts().upperBounds));
    EXPECT_EQ(w.charts().lowerBounds->point(2).value, 4e-12);
    EXPECT_EQ(w.charts().lowerBounds->GetErrorValue(2), 0.2 * 4e-12);
    EXPECT_EQ(w.charts().upperBounds->GetErrorValue(2), 0.5 * 4e-12);
    EXPECT_FALSE(w.charts().lowerBounds->point(2).colour.isValid()); // bars take the series colour

    w.processControls().adevCheck->click(); // ADEV off, then Error Bar toggled twice: no bars without the curve
    w.processControls().errorBarCheck->click();
    w.processControls().errorBarCheck->click();
    EXPECT_EQ(w.charts().lowerBounds->count(), 0);
}

TEST_F(PlotPanel, DeviationBoxesRedrawOnlyProcessedResults)
{
    giveResults({ 1e-11, 7e-12, 4e-12 });
    window->workspace().processed = false; // a new file was loaded since
    window->processControls().mdevCheck->click();
    window->processControls().mdevCheck->click();
    EXPECT_EQ(window->charts().mdevCurve->dataCount(), 0);

    window->workspace().processed = true;
    window->processControls().tdevCheck->click(); // TDEV off
    EXPECT_EQ(window->charts().tdevCurve->dataCount(), 0);
    EXPECT_FALSE(inLegend(window->charts().tdevCurve));
    window->processControls().hdevCheck->click(); // HDEV off
    window->processControls().hdevCheck->click(); // and on: three points in the swatch's colour
    EXPECT_EQ(window->charts().hdevCurve->dataCount(), 3);
    EXPECT_TRUE(inLegend(window->charts().hdevCurve));
    EXPECT_EQ(window->charts().hdevCurve->pen().color(), window->processControls().hdevSwatch->colour());
}

TEST_F(PlotPanel, DecadeRuleOnTheSigmaAxis)
{
    // Only the ADEV curve is shown; its automatic range is that of its values.
    window->processControls().errorBarCheck->click();
    giveResults({ 1e-11, 6e-12, 2e-12 });
    window->processControls().adevCheck->click();
    window->processControls().adevCheck->click();
    QCPRange range = KestraChart::insetRange(window->charts().sigmaTauChart->yAxis);
    EXPECT_NEAR(range.lower, 1e-11 / 12, kInsetRoundTrip * 1e-11 / 12);
    EXPECT_NEAR(range.upper, 2.4e-11, kInsetRoundTrip * 2.4e-11);

    giveResults({ 1e-11, 1e-12, 1e-13 });
    window->processControls().adevCheck->click();
    window->processControls().adevCheck->click();
    range = KestraChart::insetRange(window->charts().sigmaTauChart->yAxis);
    EXPECT_NEAR(range.lower, 1e-13, kInsetRoundTrip * 1e-13);
    EXPECT_NEAR(range.upper, 1e-11, kInsetRoundTrip * 1e-11);
    // The range shown leaves 5 % of the axis free at each end: the two decades
    // of the data take 90 % of it.
    EXPECT_NEAR(std::log10(window->charts().sigmaTauChart->yAxis->range().upper
                    / window->charts().sigmaTauChart->yAxis->range().lower),
        2 / 0.9, 1e-12);
}

TEST_F(PlotPanel, SwatchColoursTheCurveAndItsBarsAtOnce)
{
    giveResults({ 1e-11, 7e-12 });
    dialogs->nextColour = std::nullopt; // the user cancels
    emit window->processControls().adevSwatch->pressed();
    EXPECT_EQ(window->processControls().adevSwatch->colour(), QColor(Qt::red));

    dialogs->nextColour = QColor(Qt::magenta);
    emit window->processControls().adevSwatch->pressed();
    EXPECT_EQ(window->processControls().adevSwatch->colour(), QColor(Qt::magenta));
    EXPECT_EQ(window->charts().adevCurve->pen().color(), QColor(Qt::magenta));
    EXPECT_EQ(window->charts().lowerBounds->ErrorPen().color(), QColor(Qt::magenta));
    EXPECT_EQ(window->charts().upperBounds->SeriesColor(), QColor(Qt::magenta));

    dialogs->nextColour = QColor(Qt::darkCyan);
    emit window->fitControls().lineSwatch->pressed();
    EXPECT_EQ(window->charts().fitLine->pen().color(), QColor(Qt::darkCyan));
    EXPECT_EQ(window->charts().fitLine->pen().style(), Qt::DotLine);
}

TEST_F(PlotPanel, MarksTipShowsTheValuesOfThePointUnderTheMouse)
{
    giveResults({ 1e-11, 7e-12, 4e-12 });
    window->charts().sigmaTauChart->resize(600, 400);
    window->processControls().adevCheck->click();
    window->processControls().adevCheck->click();
    const QPointF onPoint(window->charts().sigmaTauChart->xAxis->coordToPixel(2),
        window->charts().sigmaTauChart->yAxis->coordToPixel(7e-12));
    EXPECT_EQ(window->charts().sigmaTauChart->marksTipAt(onPoint), "ADEV\nτ = 2 s: 7e-12");
    EXPECT_TRUE(window->charts().sigmaTauChart->marksTipAt(onPoint + QPointF(40, 40)).isEmpty());
}

TEST_F(PlotPanel, LegendKeepsItsOrderWhateverOrderTheBoxesAreClickedIn)
{
    giveResults({ 1e-11, 7e-12, 4e-12 });
    window->workspace().sig_fit.assign(std::vector<double> { 1e-11, 7e-12, 4e-12 });
    ProcessControls& boxes = window->processControls();
    struct Case {
        const char* name;
        std::vector<QCheckBox*> clicks;
        QStringList legend;
    };
    const QStringList all { "ADEV", "Lower Bound", "Upper Bound", "MDEV", "TDEV", "HDEV", "Line Fit " };
    const Case cases[] = {
        { "MDEV off and on", { boxes.mdevCheck, boxes.mdevCheck }, all },
        { "ADEV off and on", { boxes.adevCheck, boxes.adevCheck }, all },
        { "bars and HDEV off, back in the same order",
            { boxes.errorBarCheck, boxes.hdevCheck, boxes.errorBarCheck, boxes.hdevCheck }, all },
        { "back in the reverse order",
            { boxes.adevCheck, boxes.mdevCheck, boxes.tdevCheck, boxes.hdevCheck, boxes.hdevCheck, boxes.tdevCheck,
                boxes.mdevCheck, boxes.adevCheck },
            all },
        { "TDEV and ADEV off", { boxes.tdevCheck, boxes.adevCheck }, { "MDEV", "HDEV", "Line Fit " } },
    };
    for (const Case& c : cases) {
        for (QCheckBox* box :
            { boxes.adevCheck, boxes.errorBarCheck, boxes.mdevCheck, boxes.tdevCheck, boxes.hdevCheck })
            if (!box->isChecked())
                box->click();
        // Every curve drawn afresh, in the legend's order, and the fitted line.
        window->charts().sigmaTauChart->legend->clearItems();
        for (QCheckBox* box : { boxes.adevCheck, boxes.mdevCheck, boxes.tdevCheck, boxes.hdevCheck }) {
            box->click();
            box->click();
        }
        window->charts().drawFitLine(window->workspace(), Qt::black);
        for (QCheckBox* box : c.clicks)
            box->click();
        EXPECT_EQ(legendTitles(), c.legend) << c.name;
    }
}

TEST_F(PlotPanel, SwatchRecoloursTheLegendTextOfItsSeries)
{
    giveResults({ 1e-11, 7e-12, 4e-12 });
    KestraChart* chart = window->charts().sigmaTauChart;
    for (QCheckBox* box : { window->processControls().adevCheck, window->processControls().mdevCheck }) {
        box->click();
        box->click();
    }
    dialogs->nextColour = QColor(Qt::magenta);
    emit window->processControls().mdevSwatch->pressed();
    emit window->processControls().adevSwatch->pressed();

    const QImage picture = chart->toPixmap(700, 480).toImage();
    const auto isMagenta = [](const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() > 180; };
    const auto isOldColour = [](const QColor& c) {
        return (c.red() > 180 && c.green() < 90 && c.blue() < 90) || (c.green() > 100 && c.red() < 90 && c.blue() < 90);
    };
    for (QCPAbstractPlottable* series : std::initializer_list<QCPAbstractPlottable*> { window->charts().mdevCurve,
             window->charts().adevCurve, window->charts().lowerBounds, window->charts().upperBounds }) {
        QCPAbstractLegendItem* entry = chart->legend->itemWithPlottable(series);
        ASSERT_NE(entry, nullptr) << series->name().toStdString();
        // The text stands right of the entry's icon.
        const QRect text
            = entry->rect().adjusted(chart->legend->iconSize().width() + chart->legend->iconTextPadding(), 0, 0, 0);
        EXPECT_GT(countPixels(picture, text, isMagenta), 10) << series->name().toStdString();
        EXPECT_EQ(countPixels(picture, text, isOldColour), 0) << series->name().toStdString();
    }
}

TEST_F(PlotPanel, AnyMouseButtonOnASwatchOpensTheColourDialog)
{
    for (Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton }) {
        shown.clear();
        QTest::mouseClick(window->processControls().tdevSwatch, button);
        ASSERT_EQ(shown.size(), 1u) << button;
        EXPECT_EQ(shown[0].kind, "colour") << button;
    }
}
