#include "support/wmf_records.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <variant>

namespace {

constexpr std::size_t kPlaceableBytes = 22;
constexpr std::size_t kHeaderBytes = 18;
constexpr std::size_t kRecordHeaderBytes = 6;

std::uint16_t unsignedWordAt(std::string_view bytes, std::size_t at)
{
    std::uint16_t value = 0; // little-endian, as the format is and this machine is
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

std::uint32_t dwordAt(std::string_view bytes, std::size_t at)
{
    return unsignedWordAt(bytes, at) | static_cast<std::uint32_t>(unsignedWordAt(bytes, at + 2)) << 16;
}

std::vector<WmfPoint> points(const WmfRecord& record, std::size_t first, std::size_t count)
{
    std::vector<WmfPoint> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back({ record.word(first + 2 * i), record.word(first + 2 * i + 1) });
    return out;
}

using WmfObject = std::variant<WmfPen, WmfBrush, WmfFont>;

WmfObject createdObject(const WmfRecord& record)
{
    switch (record.function) {
    case kMetaCreatePenIndirect:
        return WmfPen { record.unsignedWord(0), record.word(1), record.dword(3) };
    case kMetaCreateBrushIndirect:
        return WmfBrush { record.unsignedWord(0), record.dword(1) };
    default: {
        // Height, width, escapement, orientation, weight, then bytes: italic,
        // underline, strike-out, character set, three precisions and the pitch,
        // then the face name, ended by a zero.
        const std::string_view face = record.params.substr(18);
        return WmfFont { record.word(0), record.word(2), record.word(4), record.params[10] != 0,
            std::string(face.substr(0, face.find('\0'))), static_cast<std::uint8_t>(record.params[13]) };
    }
    }
}

} // namespace

int WmfRecord::word(std::size_t i) const
{
    return static_cast<std::int16_t>(unsignedWord(i));
}

std::uint16_t WmfRecord::unsignedWord(std::size_t i) const
{
    return 2 * i + 2 <= params.size() ? unsignedWordAt(params, 2 * i) : 0;
}

std::uint32_t WmfRecord::dword(std::size_t i) const
{
    return unsignedWord(i) | static_cast<std::uint32_t>(unsignedWord(i + 1)) << 16;
}

WmfFile parseWmf(std::string_view bytes)
{
    WmfFile file;
    if (bytes.size() < kPlaceableBytes + kHeaderBytes)
        return file;
    file.key = dwordAt(bytes, 0);
    file.left = static_cast<std::int16_t>(unsignedWordAt(bytes, 6));
    file.top = static_cast<std::int16_t>(unsignedWordAt(bytes, 8));
    file.right = static_cast<std::int16_t>(unsignedWordAt(bytes, 10));
    file.bottom = static_cast<std::int16_t>(unsignedWordAt(bytes, 12));
    file.unitsPerInch = unsignedWordAt(bytes, 14);
    file.checksum = unsignedWordAt(bytes, 20);
    for (std::size_t at = 0; at < 20; at += 2)
        file.wordsXor ^= unsignedWordAt(bytes, at);

    const std::string_view metafile = bytes.substr(kPlaceableBytes);
    file.type = unsignedWordAt(metafile, 0);
    file.headerWords = unsignedWordAt(metafile, 2);
    file.version = unsignedWordAt(metafile, 4);
    file.sizeWords = dwordAt(metafile, 6);
    file.objects = unsignedWordAt(metafile, 10);
    file.maxRecordWords = dwordAt(metafile, 12);

    std::size_t at = kHeaderBytes;
    while (at + kRecordHeaderBytes <= metafile.size()) {
        WmfRecord record;
        record.words = dwordAt(metafile, at);
        record.function = unsignedWordAt(metafile, at + 4);
        const std::size_t size = std::size_t { record.words } * 2;
        if (size < kRecordHeaderBytes || at + size > metafile.size())
            return file;
        record.params = metafile.substr(at + kRecordHeaderBytes, size - kRecordHeaderBytes);
        file.records.push_back(record);
        at += size;
    }
    file.walked = at == metafile.size();
    return file;
}

WmfPlayback playWmf(const WmfFile& file)
{
    WmfPlayback played;
    std::vector<std::optional<WmfObject>> table;
    WmfPen pen;
    WmfBrush brush;
    WmfFont font;
    std::uint32_t textColour = 0;
    const auto live = [&](int index) {
        const bool alive = index >= 0 && static_cast<std::size_t>(index) < table.size() && table[std::size_t(index)];
        played.objectsAlive = played.objectsAlive && alive;
        return alive;
    };
    for (const WmfRecord& record : file.records) {
        switch (record.function) {
        case kMetaCreatePenIndirect:
        case kMetaCreateBrushIndirect:
        case kMetaCreateFontIndirect: {
            std::size_t slot = 0;
            while (slot < table.size() && table[slot])
                ++slot;
            if (slot == table.size())
                table.emplace_back();
            table[slot] = createdObject(record);
            int alive = 0;
            for (const auto& object : table)
                alive += object ? 1 : 0;
            played.peakObjects = std::max(played.peakObjects, alive);
            break;
        }
        case kMetaSelectObject:
            if (const int index = record.word(0); live(index)) {
                const WmfObject& object = *table[std::size_t(index)];
                if (const auto* p = std::get_if<WmfPen>(&object))
                    pen = *p;
                else if (const auto* b = std::get_if<WmfBrush>(&object))
                    brush = *b;
                else
                    font = std::get<WmfFont>(object);
            }
            break;
        case kMetaDeleteObject:
            if (const int index = record.word(0); live(index))
                table[std::size_t(index)].reset();
            break;
        case kMetaSetTextColor:
            textColour = record.dword(0);
            break;
        case kMetaPolyline:
            played.strokes.push_back({ points(record, 1, std::size_t(record.word(0))), pen });
            break;
        case kMetaPolygon:
            played.shapes.push_back({ record.function, points(record, 1, std::size_t(record.word(0))), pen, brush });
            break;
        case kMetaPolyPolygon: {
            const auto polygons = std::size_t(record.word(0));
            std::size_t total = 0;
            for (std::size_t i = 0; i < polygons; ++i)
                total += record.unsignedWord(1 + i);
            played.shapes.push_back({ record.function, points(record, 1 + polygons, total), pen, brush });
            break;
        }
        case kMetaRectangle: // bottom, right, top, left
            played.shapes.push_back({ record.function,
                { { record.word(3), record.word(2) }, { record.word(1), record.word(0) } }, pen, brush });
            break;
        case kMetaExtTextOut: {
            // y, x, length, options, a clipping rectangle when the options ask
            // for one (ETO_OPAQUE 2, ETO_CLIPPED 4), the string padded to whole
            // words, then the characters' advances if the record goes on.
            const auto length = std::size_t(record.word(2));
            const std::size_t text = (record.unsignedWord(3) & 6) != 0 ? 16 : 8;
            const std::size_t advances = (text + length + 1) / 2;
            std::vector<int> dx;
            for (std::size_t i = 0; i < length && 2 * (advances + i) + 2 <= record.params.size(); ++i)
                dx.push_back(record.word(advances + i));
            played.texts.push_back({ std::string(record.params.substr(text, length)),
                { record.word(1), record.word(0) }, dx, font, textColour });
            break;
        }
        default:
            break;
        }
    }
    return played;
}
