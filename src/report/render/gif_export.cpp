#include "report/render/report_export.h"

#include <QByteArray>
#include <QHash>
#include <QImage>

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kGifColours = 256;

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The 256 most frequent colours of a sheet: paper, fills, figures and text keep
// their exact colours; rarer shades (edges of letters) go to the nearest one.
QList<QRgb> frequentColours(const QImage& image)
{
    QHash<QRgb, qsizetype> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[row[x] | 0xff000000u];
    }
    std::vector<std::pair<qsizetype, QRgb>> byCount;
    byCount.reserve(std::size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.emplace_back(it.value(), it.key());
    const std::size_t kept = std::min(byCount.size(), std::size_t(kGifColours));
    std::partial_sort(byCount.begin(), byCount.begin() + std::ptrdiff_t(kept), byCount.end(),
        [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    QList<QRgb> table;
    for (std::size_t i = 0; i < kept; ++i)
        table << byCount[i].second;
    return table;
}

// giflib's output callback: the encoded bytes go to a QByteArray.
int appendToBuffer(GifFileType* gif, const GifByteType* bytes, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// One sheet's image as a GIF of at most 256 colours; empty on failure. The
// file is written by the export like every other one (giflib's own file
// opening would create it readable by its owner only).
QByteArray gifOf(const QImage& sheet)
{
    const QImage rgb = sheet.convertToFormat(QImage::Format_RGB32);
    const QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, frequentColours(rgb), Qt::ThresholdDither);
    std::vector<GifColorType> colours(kGifColours, GifColorType { 0, 0, 0 });
    const QList<QRgb> table = indexed.colorTable();
    for (qsizetype i = 0; i < table.size() && i < kGifColours; ++i)
        colours[std::size_t(i)]
            = GifColorType { GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])), GifByteType(qBlue(table[i])) };
    const std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(kGifColours, colours.data()));
    if (!map)
        return {};

    QByteArray encoded;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&encoded, appendToBuffer, &error));
    if (!gif)
        return {};
    if (EGifPutScreenDesc(gif.get(), indexed.width(), indexed.height(), 8, 0, map.get()) == GIF_ERROR
        || EGifPutImageDesc(gif.get(), 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_ERROR)
        return {};
    for (int y = 0; y < indexed.height(); ++y) {
        // giflib takes the row as writable memory but does not change it.
        auto* row = const_cast<GifPixelType*>(indexed.constScanLine(y));
        if (EGifPutLine(gif.get(), row, indexed.width()) == GIF_ERROR)
            return {};
    }
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        return {};
    return encoded;
}

} // namespace

QString exportGif(const PreparedReport& report, const QString& path, double dpi)
{
    return writeSheetFiles(report, path, [dpi](const Sheet& sheet, int, QIODevice& file) {
        const QByteArray gif = gifOf(renderSheet(sheet, dpi));
        if (gif.isEmpty())
            return QStringLiteral("the GIF picture could not be coded");
        return file.write(gif) == gif.size() ? QString() : file.errorString();
    });
}
