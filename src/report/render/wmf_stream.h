#pragma once

#include <QByteArray>
#include <QRgb>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

// The records of a Windows Metafile (WMF) as they are written, and the file
// they make. Layouts follow Microsoft's [MS-WMF] document: every value is
// little-endian, and sizes are counted in 16-bit words.

// The record functions (RecordType) written here.
namespace wmf {
inline constexpr std::uint16_t kEof = 0x0000;
inline constexpr std::uint16_t kSetBkMode = 0x0102;
inline constexpr std::uint16_t kSetMapMode = 0x0103;
inline constexpr std::uint16_t kSetPolyFillMode = 0x0106;
inline constexpr std::uint16_t kSetTextColor = 0x0209;
inline constexpr std::uint16_t kSetWindowOrg = 0x020B;
inline constexpr std::uint16_t kSetWindowExt = 0x020C;
inline constexpr std::uint16_t kSelectObject = 0x012D;
inline constexpr std::uint16_t kSetTextAlign = 0x012E;
inline constexpr std::uint16_t kDeleteObject = 0x01F0;
inline constexpr std::uint16_t kPolygon = 0x0324;
inline constexpr std::uint16_t kPolyline = 0x0325;
inline constexpr std::uint16_t kRectangle = 0x041B;
inline constexpr std::uint16_t kPolyPolygon = 0x0538;
inline constexpr std::uint16_t kExtTextOut = 0x0A32;
inline constexpr std::uint16_t kStretchDib = 0x0F43;
inline constexpr std::uint16_t kCreatePenIndirect = 0x02FA;
inline constexpr std::uint16_t kCreateFontIndirect = 0x02FB;
inline constexpr std::uint16_t kCreateBrushIndirect = 0x02FC;
} // namespace wmf

// The parameters of one record, appended in order.
class WmfParams {
public:
    // A 16-bit value; negative values in two's complement.
    WmfParams& word(int value);
    WmfParams& dword(std::uint32_t value);
    // A colour as a ColorRef: red, green, blue and a zero byte.
    WmfParams& colour(QRgb rgb);
    // Bytes padded with a zero to an even length, as records hold whole words.
    WmfParams& bytes(const QByteArray& data);

    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};

// The kinds of graphics objects a picture keeps selected, one of each.
enum class WmfObjectKind { Pen, Brush, Font };

class WmfStream {
public:
    void record(std::uint16_t function, const WmfParams& params);

    // Makes the object that `create` (a META_CREATE... function) makes from
    // `params` the selected one of its kind, unless an equal one already is.
    // The object it replaces is deleted after the new one is selected, so that
    // the object table never holds more than one object of each kind besides
    // the one coming in.
    void select(WmfObjectKind kind, std::uint16_t create, const WmfParams& params);

    // The placeable metafile: the 22-byte placeable header, whose bounding box
    // runs from (0, 0) to `extent` in logical units at `unitsPerInch`, the
    // metafile header, the records and the end-of-file record.
    QByteArray file(const QSize& extent, int unitsPerInch) const;

private:
    struct Selected {
        int index = -1;
        std::uint16_t create = 0;
        QByteArray params;
    };

    // The lowest free index of the object table, which a player gives the next
    // object created.
    int takeObjectIndex();

    QByteArray records_;
    std::uint32_t largestRecordWords_ = 0;
    std::vector<bool> objectTable_;
    std::array<Selected, 3> selected_;
};
