#include "chart/gui/kestra_chart.h"
#include "report/gui/chart_output.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace {

// The records of an Enhanced Metafile: a type and a size, 4-byte aligned, from
// the header (type 1) to the end-of-file record (type 14).
struct EmfRecords {
    std::map<std::uint32_t, int> countByType;
    bool wellFormed = false;
    std::uint32_t headerRecordCount = 0;
    int records = 0;
};

EmfRecords parseEmf(const QByteArray& bytes)
{
    EmfRecords parsed;
    const auto word = [&](qsizetype at) { return qFromLittleEndian<std::uint32_t>(bytes.constData() + at); };
    qsizetype at = 0;
    std::uint32_t type = 0;
    while (at + 8 <= bytes.size()) {
        type = word(at);
        const std::uint32_t size = word(at + 4);
        if (size < 8 || size % 4 != 0 || at + size > bytes.size())
            return parsed;
        if (at == 0) {
            if (type != 1 || size < 88 || word(40) != 0x464D4520) // " EMF"
                return parsed;
            if (word(48) != static_cast<std::uint32_t>(bytes.size()))
                return parsed;
            parsed.headerRecordCount = word(52);
        }
        ++parsed.countByType[type];
        ++parsed.records;
        at += size;
    }
    parsed.wellFormed = at == bytes.size() && type == 14;
    return parsed;
}

} // namespace

TEST(ChartOutput, EmfOfAChartIsAWellFormedMetafileWithItsTexts)
{
    KestraChart chart(QStringLiteral("Allan STD DEV"));
    chart.resize(500, 400);
    QCPGraph* curve = chart.addGraph();
    curve->setData({1, 2, 4, 8}, {1e-11, 7e-12, 5e-12, 3.5e-12});
    chart.rescaleAxes();

    const QByteArray emf = chartAsEmf(&chart);
    const EmfRecords records = parseEmf(emf);
    ASSERT_TRUE(records.wellFormed);
    EXPECT_EQ(records.headerRecordCount, static_cast<std::uint32_t>(records.records));
    EXPECT_GT(records.countByType.at(84), 2);    // EXTTEXTOUTW: title, subtitle, footer, labels
    EXPECT_GT(records.countByType.count(4) + records.countByType.count(87), 0u); // a polyline
    // The texts are there as UTF-16.
    const QString title = QStringLiteral("Allan STD DEV");
    const QByteArray utf16(reinterpret_cast<const char*>(title.utf16()), title.size() * 2);
    EXPECT_TRUE(emf.contains(utf16));
}
