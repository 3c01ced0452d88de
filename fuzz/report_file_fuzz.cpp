// libFuzzer target for the report-file reader: every input is read as a report
// file. Besides the sanitizers' findings, it stops on any broken promise: a
// refusal always carries a message and no report; an accepted report writes
// back to bytes that read again to the same bytes; and every sheet it holds
// can be painted.

#include "report/render/report_export.h"
#include "report/render/report_file.h"
#include "report_fuzz_support.h"

#include <QByteArray>

#include <cstdint>

namespace {

// Painting a sheet at a few pixels per inch exercises the painter and the
// stored figures without spending the fuzzer's time on pixels.
constexpr double kPaintDpi = 6.0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReportReadResult result = readReport(bytes, QStringLiteral("fuzz.frp"));
    check(result.report.has_value() == result.error.isEmpty());
    if (!result.report)
        return 0;

    const QByteArray written = writeReport(*result.report);
    const ReportReadResult again = readReport(written, QStringLiteral("again.frp"));
    check(again.report.has_value());
    check(writeReport(*again.report) == written);

    for (const Sheet& sheet : result.report->sheets)
        check(!renderSheet(sheet, kPaintDpi).isNull() || sheet.size.width() * kPaintDpi / 72.0 < 1.0
            || sheet.size.height() * kPaintDpi / 72.0 < 1.0);
    return 0;
}
