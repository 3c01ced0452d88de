/*
 * Builds a Windows Metafile in memory. `WmfParams` packs the parameters of one record, `WmfStream`
 * appends records to one byte array, and `file` puts the headers before them and the end record
 * after. `select` mirrors the object table a player will keep, so objects must be created and
 * deleted through it; doing so through `record` would put the indexes out of step.
 */
#include "report/render/wmf_stream.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kRecordHeaderWords = 3; // RecordSize (2 words) and RecordFunction
constexpr int kMetaHeaderWords = 9;
constexpr int kMemoryMetafile = 1; // players read a file of either type alike
constexpr int kWindows30Version = 0x0300;

void appendWord(QByteArray& out, int value)
{
    // Keeps the low 16 bits: -1 becomes 0xFFFF, and a value beyond the range wraps, so callers
    // must limit it first.
    const auto word = qToLittleEndian(static_cast<std::uint16_t>(value));
    out.append(reinterpret_cast<const char*>(&word), sizeof word);
}

void appendDword(QByteArray& out, std::uint32_t value)
{
    const auto dword = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&dword), sizeof dword);
}

// Appends a record and returns its size in words.
std::uint32_t appendRecord(QByteArray& out, std::uint16_t function, const QByteArray& params)
{
    // The size includes the header: four parameter words make a record of seven. Halving needs an
    // even byte count, which the padding in `WmfParams::bytes` ensures.
    const auto words = static_cast<std::uint32_t>(kRecordHeaderWords + params.size() / 2);
    appendDword(out, words);
    appendWord(out, function);
    out.append(params);
    return words;
}

} // namespace

WmfParams& WmfParams::word(int value)
{
    appendWord(data_, value);
    return *this;
}

WmfParams& WmfParams::dword(std::uint32_t value)
{
    appendDword(data_, value);
    return *this;
}

WmfParams& WmfParams::colour(QRgb rgb)
{
    // `QRgb` has blue in its lowest byte, a ColorRef has red there. Red 0x12, green 0x34, blue
    // 0x56 give 0x00563412, written as 12 34 56 00; alpha is dropped.
    return dword(static_cast<std::uint32_t>(qRed(rgb)) | static_cast<std::uint32_t>(qGreen(rgb)) << 8
        | static_cast<std::uint32_t>(qBlue(rgb)) << 16);
}

WmfParams& WmfParams::bytes(const QByteArray& data)
{
    data_.append(data);
    if (data.size() % 2 != 0)
        data_.append('\0');
    return *this;
}

void WmfStream::record(std::uint16_t function, const WmfParams& params)
{
    largestRecordWords_ = std::max(largestRecordWords_, appendRecord(records_, function, params.data()));
}

void WmfStream::select(WmfObjectKind kind, std::uint16_t create, const WmfParams& params)
{
    Selected& selected = selected_[static_cast<std::size_t>(kind)];
    // Equal means the same create function and the same parameter bytes; repeated selections then
    // add no records.
    if (selected.index >= 0 && selected.create == create && selected.params == params.data())
        return;
    // The old object still holds its slot here. With pens alone, the first gets 0 and the second
    // 1; then 0 is freed and the third gets 0 again.
    const int index = takeObjectIndex();
    record(create, params);
    record(wmf::kSelectObject, WmfParams().word(index));
    if (selected.index >= 0) {
        record(wmf::kDeleteObject, WmfParams().word(selected.index));
        objectTable_[static_cast<std::size_t>(selected.index)] = false;
    }
    selected = { index, create, params.data() };
}

int WmfStream::takeObjectIndex()
{
    const auto free = std::find(objectTable_.begin(), objectTable_.end(), false);
    // Worked out before `push_back`, which invalidates the iterator. With no free slot it equals
    // the table's size, the index of the slot about to be added.
    const auto index = static_cast<int>(free - objectTable_.begin());
    if (free == objectTable_.end())
        objectTable_.push_back(true);
    else
        *free = true;
    return index;
}

QByteArray WmfStream::file(const QSize& extent, int unitsPerInch) const
{
    // The end record goes into a copy, so the stream itself can take more records afterwards.
    QByteArray body = records_;
    const std::uint32_t largestRecordWords = std::max(largestRecordWords_, appendRecord(body, wmf::kEof, {}));

    QByteArray out;
    appendDword(out, kPlaceableKey);
    appendWord(out, 0); // HWmf
    appendWord(out, 0); // the bounding box: left, top, right, bottom
    appendWord(out, 0);
    appendWord(out, extent.width());
    appendWord(out, extent.height());
    appendWord(out, unitsPerInch);
    appendDword(out, 0); // Reserved
    // The checksum: the exclusive or of the ten words before it.
    std::uint16_t checksum = 0;
    // Runs once all the fields before it are in place; a field added or changed later would make
    // the sum wrong.
    for (qsizetype at = 0; at < out.size(); at += 2)
        checksum ^= qFromLittleEndian<std::uint16_t>(out.constData() + at);
    appendWord(out, checksum);

    appendWord(out, kMemoryMetafile);
    appendWord(out, kMetaHeaderWords);
    appendWord(out, kWindows30Version);
    // Counts this header and the records but not the placeable header: with the end record alone,
    // 9 + 3 = 12 words.
    appendDword(out, static_cast<std::uint32_t>(kMetaHeaderWords + body.size() / 2));
    // Slots are marked free but not removed, so the table's size is its peak.
    appendWord(out, static_cast<int>(objectTable_.size())); // the most objects alive at once
    appendDword(out, largestRecordWords);
    appendWord(out, 0); // NumberOfMembers, unused
    return out + body;
}
