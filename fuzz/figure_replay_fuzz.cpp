// libFuzzer target for the replay of a report's stored figures: every input is
// the SVG document of a vector figure, stored in a report file of one sheet,
// read back by the report reader and painted through the sheet painter, as
// opening and showing a report file does. The report-file target reaches the
// figures too, but has to find its way through the rest of the file first.
// Besides the sanitizers' findings, it stops on a broken promise of the
// reader: a refusal carries a message and no report, and what it accepts
// paints.

#include "report/render/report_export.h"
#include "report/render/report_file.h"
#include "report_fuzz_support.h"

#include <QByteArray>

#include <cstdint>

namespace {

// A sheet of 120 × 90 points painted at 72 dpi: large enough that the
// rasteriser, clipping and text paths all run, small enough to stay fast.
constexpr double kPaintDpi = 72.0;

QByteArray reportOfFigure(const QByteArray& svg)
{
    Sheet sheet;
    sheet.size = QSizeF(120, 90);
    sheet.items.emplace_back(PictureItem { QRectF(10, 5, 100, 80), SvgFigure(svg) });
    PreparedReport report;
    report.sheets.push_back(std::move(sheet));
    return writeReport(report);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray svg(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReportReadResult result = readReport(reportOfFigure(svg), QStringLiteral("fuzz.frp"));
    check(result.report.has_value() == result.error.isEmpty());
    if (result.report)
        check(!renderSheet(result.report->sheets.front(), kPaintDpi).isNull());
    return 0;
}
