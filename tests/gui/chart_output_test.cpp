#include "chart/gui/kestra_chart.h"
#include "report/gui/chart_output.h"
#include "support/emf_records.h"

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
