// libFuzzer target for the replay of a report's stored figures. A figure's own
// header ends in a checksum over the rest of its bytes, so mutated figures in a
// whole report file are refused before their drawing records are read; here
// every input is the body of a figure (everything after the checksum: format
// version, bounding rectangle, record count and records), wrapped in a header
// with the right checksum, stored in a report file of one sheet, read back by
// the report reader and painted through the sheet painter. Besides the
// sanitizers' findings, it stops on a broken promise of the reader: a refusal
// carries a message and no report.

#include "figure_header.h"
#include "report/render/report_export.h"
#include "report/render/report_file.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

// A sheet of 120 × 90 points painted at 72 dpi: large enough that the
// rasteriser, clipping and text paths all run, small enough to stay fast.
constexpr double kSheetWidth = 120.0;
constexpr double kSheetHeight = 90.0;
constexpr double kPaintDpi = 72.0;

PreparedReport reportOfFigure(const QByteArray& body)
{
    const QByteArray bytes = figureWithHeader(body);
    QPicture picture;
    picture.setData(bytes.constData(), uint(bytes.size()));
    Sheet sheet;
    sheet.size = QSizeF(kSheetWidth, kSheetHeight);
    sheet.items.emplace_back(PictureItem { QRectF(10, 5, 100, 80), picture, QSizeF(kSheetWidth, kSheetHeight) });
    PreparedReport report;
    report.sheets.push_back(std::move(sheet));
    return report;
}

} // namespace

// Fontconfig keeps what it finds for every font family a figure names in
// caches that live until the process ends; LeakSanitizer would count them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt's own warnings about refused figures would only slow the fuzzer down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReportReadResult result = readReport(writeReport(reportOfFigure(body)), QStringLiteral("fuzz.frp"));
    check(result.report.has_value() == result.error.isEmpty());
    if (result.report)
        check(!renderSheet(result.report->sheets.front(), kPaintDpi).isNull());
    return 0;
}
