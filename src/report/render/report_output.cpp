/*
 * Chooses the writer for a report by the suffix of the file name. The type check and the saving
 * both go through the same table lookup, so they agree on what is an output, and a new format
 * needs only a new row with a function that returns an error text, empty on success.
 */
#include "report/render/report_output.h"

#include "report/render/report_export.h"
#include "report/render/report_file.h"

#include <QFileInfo>

#include <array>

namespace {

using Writer = QString (*)(const PreparedReport& report, const QString& path);

struct Output {
    const char* suffix;
    Writer write;
};

// Suffixes must be in lower case here, because outputFor() lowers the file's suffix before it
// compares.
const std::array kOutputs = {
    Output { "frp", &saveReportFile },
    Output { "pdf", &exportPdf },
    Output { "rtf", &exportRtf },
    Output { "html", &exportHtml },
    Output { "htm", &exportHtml },
    Output { "png", [](const PreparedReport& r, const QString& p) { return exportImages(r, p, "PNG"); } },
    Output { "jpg", [](const PreparedReport& r, const QString& p) { return exportImages(r, p, "JPEG"); } },
    Output { "jpeg", [](const PreparedReport& r, const QString& p) { return exportImages(r, p, "JPEG"); } },
    Output { "bmp", [](const PreparedReport& r, const QString& p) { return exportImages(r, p, "BMP"); } },
    Output { "gif", [](const PreparedReport& r, const QString& p) { return exportGif(r, p); } },
    Output { "svg", &exportSvg },
    Output { "emf", &exportEmf },
    Output { "wmf", &exportWmf },
};

const Output* outputFor(const QString& path)
{
    // Only the part after the last dot counts: "a.b.PDF" gives "pdf", and a name without a dot
    // matches no row.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const Output& output : kOutputs)
        if (suffix == QLatin1String(output.suffix))
            return &output;
    return nullptr;
}

} // namespace

bool isReportOutputType(const QString& path)
{
    return outputFor(path) != nullptr;
}

QString saveReportAs(const PreparedReport& report, const QString& path)
{
    const Output* output = outputFor(path);
    return output ? output->write(report, path) : saveReportFile(report, path);
}
