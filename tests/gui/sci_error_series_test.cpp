#include "chart/gui/sci_error_series.h"

#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// A bar drawn with a 1-pixel pen may cover the pixel on either side of its end.
constexpr int kPixelTolerance = 1;

// A bare plot with a red error series, rendered without antialiasing so that
// the bars are whole pixels.
struct RenderedSeries : ::testing::Test {
    QCustomPlot plot;
    TSciErrorSeries* series = nullptr;

    RenderedSeries()
    {
        plot.resize(400, 400);
        plot.setNotAntialiasedElements(QCP::aeAll);
        plot.xAxis->setRange(0, 10);
        series = new TSciErrorSeries(plot.xAxis, plot.yAxis);
        series->SetSeriesColor(Qt::red);
        series->setMarkerVisible(false);
        series->SetErrorWidth(500);
    }

    void useLogAxis(double lower, double upper)
    {
        plot.yAxis->setScaleType(QCPAxis::stLogarithmic);
        plot.yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
        plot.yAxis->setRange(lower, upper);
    }

    QImage render()
    {
        plot.replot();
        return plot.toPixmap().toImage();
    }

    static bool red(const QImage& image, int x, int y)
    {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }

    // First and last red rows in column x, or nothing.
    static std::optional<std::pair<int, int>> redRows(const QImage& image, int x)
    {
        std::optional<std::pair<int, int>> rows;
        for (int y = 0; y < image.height(); ++y)
            if (red(image, x, y))
                rows = rows ? std::pair { rows->first, y } : std::pair { y, y };
        return rows;
    }

    static int redPixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += red(image, x, y);
        return count;
    }

    int xPixel(double x) const { return static_cast<int>(std::lround(plot.xAxis->coordToPixel(x))); }
    int yPixel(double y) const { return static_cast<int>(std::lround(plot.yAxis->coordToPixel(y))); }
};

} // namespace

TEST_F(RenderedSeries, OnALogAxisEachBarEndsAtItsBound)
{
    useLogAxis(1e-3, 1.0);
    // adev 0.1 with siginf 0.02 and sigsup 0.3: lbar 0.08, hbar 0.2.
    auto* upper = new TSciErrorSeries(plot.xAxis, plot.yAxis);
    upper->SetSeriesColor(Qt::red);
    upper->setMarkerVisible(false);
    upper->SetErrorWidth(500);
    upper->SetErrorStyle(essTop);
    series->SetErrorStyle(essBottom);
    series->AddErrorPoint(5, 0.1, 0.08);
    upper->AddErrorPoint(5, 0.1, 0.2);

    const QImage image = render();
    const auto rows = redRows(image, xPixel(5));
    ASSERT_TRUE(rows);
    EXPECT_NEAR(rows->first, yPixel(0.3), kPixelTolerance);
    EXPECT_NEAR(rows->second, yPixel(0.02), kPixelTolerance);
    // The mirrored pixel length would have stopped the lower bar at 0.1²/0.18.
    EXPECT_GT(rows->second - yPixel(0.1 * 0.1 / 0.18), 10);
}

TEST_F(RenderedSeries, OnALinearAxisTheLowerBarEndsAtYMinusE)
{
    plot.yAxis->setRange(0, 10);
    series->SetErrorStyle(essBottom);
    series->AddErrorPoint(5, 6, 2.5);
    const QImage image = render();
    const auto rows = redRows(image, xPixel(5));
    ASSERT_TRUE(rows);
    EXPECT_NEAR(rows->first, yPixel(6), kPixelTolerance);
    EXPECT_NEAR(rows->second, yPixel(3.5), kPixelTolerance);
}

TEST_F(RenderedSeries, CapWidthFollowsTheMarkerOrThePixels)
{
    plot.yAxis->setRange(0, 10);
    series->SetErrorStyle(essTop);
    series->AddErrorPoint(5, 2, 4);
    EXPECT_EQ(series->capWidthPixels(), 20); // 500 % of a 4-pixel marker

    const QImage image = render();
    const int capRow = yPixel(6);
    int left = image.width(), right = -1;
    for (int x = 0; x < image.width(); ++x)
        if (red(image, x, capRow)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_NEAR(right - left, 20, kPixelTolerance);
    EXPECT_NEAR((left + right) / 2.0, xPixel(5), kPixelTolerance);

    series->SetErrorWidthUnits(ewuPixels);
    EXPECT_EQ(series->capWidthPixels(), 500);
    series->SetErrorWidthUnits(ewuPercent);
    series->setMarkerSize(5);
    EXPECT_EQ(series->capWidthPixels(), 25);
    series->SetErrorWidth(50);
    EXPECT_EQ(series->capWidthPixels(), 2); // 2.5 rounds to the even neighbour
}

TEST_F(RenderedSeries, NothingIsDrawnForAZeroErrorOrAnInvisiblePen)
{
    plot.yAxis->setRange(0, 10);
    series->AddErrorPoint(5, 5, 0.0);
    EXPECT_EQ(redPixels(render()), 0);

    series->SetErrorValue(0, 2.0);
    EXPECT_GT(redPixels(render()), 0);
    series->SetErrorPen(QPen(Qt::NoPen));
    series->SetSeriesColor(Qt::red);
    EXPECT_EQ(redPixels(render()), 0);
}

TEST(SciErrorSeries, ValueRangeForAutomaticScaling)
{
    QCustomPlot plot; // owns its series
    TSciErrorSeries& series = *new TSciErrorSeries(plot.xAxis, plot.yAxis);
    EXPECT_EQ(series.MinYValue(), 0.0);
    EXPECT_EQ(series.MaxYValue(), 0.0);

    series.AddErrorPoint(1, 10, 2);
    series.AddErrorPoint(2, 5, 4);
    series.AddErrorPoint(3, 20, 0); // no bar, but its value counts
    struct Case {
        TErrorSeriesStyle style;
        double min, max;
    };
    for (const Case& c : { Case { essTopBottom, 1, 20 }, Case { essBottom, 1, 20 }, Case { essTop, 5, 20 } }) {
        series.SetErrorStyle(c.style);
        EXPECT_EQ(series.MinYValue(), c.min) << c.style;
        EXPECT_EQ(series.MaxYValue(), c.max) << c.style;
        bool found = false;
        const QCPRange range = series.getValueRange(found);
        EXPECT_TRUE(found);
        EXPECT_EQ(range.lower, c.min);
        EXPECT_EQ(range.upper, c.max);
    }
}

TEST(SciErrorSeries, PointsWithTheSameXKeepTheirOwnErrors)
{
    QCustomPlot plot;
    TSciErrorSeries& series = *new TSciErrorSeries(plot.xAxis, plot.yAxis);
    EXPECT_EQ(series.AddErrorPoint(2, 1, 0.5), 0);
    EXPECT_EQ(series.AddErrorPoint(2, 1, 0.25), 1);
    EXPECT_EQ(series.AddErrorPoint(1, 3, 0.125), 0); // goes in front, in X order
    EXPECT_EQ(series.GetErrorValue(0), 0.125);
    EXPECT_EQ(series.GetErrorValue(1), 0.5);
    EXPECT_EQ(series.GetErrorValue(2), 0.25);
}

TEST(SciErrorSeries, SeriesAndErrorPenShareTheirColour)
{
    QCustomPlot plot;
    TSciErrorSeries& series = *new TSciErrorSeries(plot.xAxis, plot.yAxis);
    series.SetErrorPen(QPen(Qt::blue, 2));
    EXPECT_EQ(series.SeriesColor(), QColor(Qt::blue)); // the pen's colour becomes the series'
    series.SetSeriesColor(Qt::green);
    EXPECT_EQ(series.ErrorPen().color(), QColor(Qt::green)); // and the other way round
    EXPECT_EQ(series.ErrorPen().width(), 2);
}
