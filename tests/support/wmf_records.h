#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A placeable Windows Metafile read back as a player reads it: the 22-byte
// placeable header, the 18-byte metafile header, then records of a size in
// 16-bit words (its 6-byte header included) and a function, all little-endian.

struct WmfRecord {
    std::uint32_t words = 0;
    std::uint16_t function = 0;
    std::string_view params; // the bytes after the record's header

    // The i-th 16-bit parameter, signed and unsigned.
    int word(std::size_t i) const;
    std::uint16_t unsignedWord(std::size_t i) const;
    // Parameters i and i + 1 as one 32-bit value, low word first.
    std::uint32_t dword(std::size_t i) const;
};

struct WmfFile {
    // The records' sizes lead exactly to the end of the bytes.
    bool walked = false;

    std::uint32_t key = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::uint16_t unitsPerInch = 0;
    std::uint16_t checksum = 0;
    std::uint16_t wordsXor = 0; // the exclusive or of the ten words before the checksum

    std::uint16_t type = 0;
    std::uint16_t headerWords = 0;
    std::uint16_t version = 0;
    std::uint32_t sizeWords = 0; // everything after the placeable header
    std::uint16_t objects = 0;
    std::uint32_t maxRecordWords = 0;

    std::vector<WmfRecord> records;
};

WmfFile parseWmf(std::string_view bytes);

// Record functions looked for by the tests.
inline constexpr std::uint16_t kMetaEof = 0x0000;
inline constexpr std::uint16_t kMetaSetTextColor = 0x0209;
inline constexpr std::uint16_t kMetaSetWindowExt = 0x020C;
inline constexpr std::uint16_t kMetaSelectObject = 0x012D;
inline constexpr std::uint16_t kMetaDeleteObject = 0x01F0;
inline constexpr std::uint16_t kMetaPolygon = 0x0324;
inline constexpr std::uint16_t kMetaPolyline = 0x0325;
inline constexpr std::uint16_t kMetaRectangle = 0x041B;
inline constexpr std::uint16_t kMetaPolyPolygon = 0x0538;
inline constexpr std::uint16_t kMetaExtTextOut = 0x0A32;
inline constexpr std::uint16_t kMetaStretchDib = 0x0F43;
inline constexpr std::uint16_t kMetaCreatePenIndirect = 0x02FA;
inline constexpr std::uint16_t kMetaCreateFontIndirect = 0x02FB;
inline constexpr std::uint16_t kMetaCreateBrushIndirect = 0x02FC;

// What a player of the records draws, with the objects selected at the time.
// Colours are ColorRefs, 0x00BBGGRR.

struct WmfPoint {
    int x = 0;
    int y = 0;
    bool operator==(const WmfPoint&) const = default;
};

struct WmfPen {
    int style = 0; // line style, end cap and join flags
    int width = 0;
    std::uint32_t colour = 0;
};

struct WmfBrush {
    int style = 0;
    std::uint32_t colour = 0;
};

struct WmfFont {
    int height = 0;
    int escapement = 0;
    int weight = 0;
    bool italic = false;
    std::string face;
    std::uint8_t charset = 0; // 0 ANSI, 161 Greek
};

struct WmfStroke {
    std::vector<WmfPoint> points;
    WmfPen pen;
};

// A polygon, the polygons of a poly-polygon one after the other, or a
// rectangle as its top-left and bottom-right corners.
struct WmfShape {
    std::uint16_t function = 0;
    std::vector<WmfPoint> points;
    WmfPen pen;
    WmfBrush brush;
};

struct WmfText {
    std::string text;
    WmfPoint at;
    std::vector<int> advances; // of each character, when the record gives them
    WmfFont font;
    std::uint32_t colour = 0;
};

struct WmfPlayback {
    std::vector<WmfStroke> strokes;
    std::vector<WmfShape> shapes;
    std::vector<WmfText> texts;
    // The most objects alive at once, each created into the lowest free slot.
    int peakObjects = 0;
    // Every select and delete names a live object.
    bool objectsAlive = true;
};

WmfPlayback playWmf(const WmfFile& file);
