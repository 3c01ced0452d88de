#include "chart/gui/analysis_charts.h"
#include "chart/gui/kestra_chart.h"
#include "report/gui/chart_output.h"
#include "support/emf_records.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

TEST(ChartOutput, EmfOfAChartIsAWellFormedMetafileWithItsTexts)
{
    KestraChart chart(QStringLiteral("Allan STD DEV"));
    chart.resize(500, 400);
    QCPGraph* curve = chart.addGraph();
    curve->setData({ 1, 2, 4, 8 }, { 1e-11, 7e-12, 5e-12, 3.5e-12 });
    chart.rescaleAxes();

    const QByteArray emf = chartAsEmf(&chart);
    const EmfRecords records = parseEmf(std::string_view(emf.constData(), static_cast<std::size_t>(emf.size())));
    ASSERT_TRUE(records.wellFormed);
    EXPECT_GT(records.count(kEmrExtTextOutW), 2); // title, subtitle, footer, tick labels
    EXPECT_GT(records.count(kEmrPolyline) + records.count(kEmrPolyline16), 0);
    // The texts are there as UTF-16.
    const QString title = QStringLiteral("Allan STD DEV");
    const QByteArray utf16(reinterpret_cast<const char*>(title.utf16()), title.size() * 2);
    EXPECT_TRUE(emf.contains(utf16));
}

TEST(ChartOutput, SvgOfAZoomedChartKeepsItsCurveInsideTheAxes)
{
    // The curve climbs from 0 to 10 while the axis shows 4 to 6 only.
    KestraChart chart(QStringLiteral("Data Values"));
    chart.resize(500, 400);
    QCPGraph* curve = chart.addGraph();
    curve->setPen(QPen(Qt::magenta, 3));
    curve->setData({ 0, 5, 10 }, { 0, 5, 10 });
    chart.xAxis->setRange(0, 10);
    chart.yAxis->setRange(4, 6);

    QSvgRenderer svg(chartAsSvg(&chart));
    ASSERT_TRUE(svg.isValid());
    QImage picture(500, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    svg.render(&painter, QRectF(0, 0, 500, 400));
    painter.end();

    const QRect axes = chart.axisRect()->rect().adjusted(-3, -3, 3, 3); // the pen's width around the clip
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() > 200)
                ++(axes.contains(x, y) ? inside : outside);
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

// The three charts print within their own margins: per cent of the page's width
// on the left and right, of its height above and below.
TEST(ChartOutput, PrintAreaLeavesEachChartsMargins)
{
    AnalysisCharts charts;
    const QRectF page(0, 0, 1000, 800);
    struct Case {
        const char* name;
        KestraChart* chart;
        QRectF area;
    };
    const Case cases[] = {
        { "sigma-tau, 16 15 14 29", charts.sigmaTauChart, QRectF(160, 120, 700, 448) },
        { "data, 15 24 15 24", charts.dataChart, QRectF(150, 192, 700, 416) },
        { "spectrum, 15 19 15 19", charts.spectrumChart, QRectF(150, 152, 700, 496) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chartPrintArea(page, *c.chart), c.area) << c.name;
        // A page that does not start at the origin moves the area with it.
        EXPECT_EQ(chartPrintArea(page.translated(30, 40), *c.chart), c.area.translated(30, 40)) << c.name;
    }
}

TEST(ChartOutput, ProportionalPrintKeepsTheChartsShapeInsideItsMargins)
{
    AnalysisCharts charts;
    KestraChart* chart = charts.sigmaTauChart;
    chart->resize(600, 200); // wider than the space within the margins
    chart->setPrintProportional(true);
    const QRectF within(160, 120, 700, 448);
    const QRectF area = chartPrintArea(QRectF(0, 0, 1000, 800), *chart);
    EXPECT_DOUBLE_EQ(area.width() / area.height(), 3.0);
    EXPECT_DOUBLE_EQ(area.width(), within.width());
    EXPECT_TRUE(within.contains(area));
    EXPECT_EQ(area.center(), within.center());
}
