#include "import/read_data_column.h"

#include "common/large_memory.h"
#include "common/progress_throttle.h"
#include "import/data_fields.h"
#include "import/data_file_texts.h"
#include "import/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>

namespace {

// What `line` gives for `column` (from 1).
FieldValue chosenValue(std::string_view line, int column, char decimalSeparator, double& value)
{
    if (column == 1)
        return convertFirstField(line, decimalSeparator, value);
    FieldCursor cursor(line);
    std::string_view field;
    if (!cursor.next(field) || !beginsWithNumber(field))
        return FieldValue::NotANumber;
    for (int k = 2; k <= column; ++k)
        if (!cursor.next(field))
            return FieldValue::Missing;
    return convertField(field, decimalSeparator, value) ? FieldValue::Converted : FieldValue::NotConvertible;
}

// Rows read before the values vector is sized for the whole read.
constexpr std::uintmax_t kSampleRows = 4096;

// Sizes `values` for the rest of the file at the bytes per line of the first
// rows (at most `cap` values), so that a read of millions of values does not
// copy them over and over as the vector grows. Room that stays unused is never
// touched. A line that gives a value holds at least two bytes.
void reserveForTheRest(
    std::vector<double>& values, const LineReader& reader, std::uintmax_t dataStart, std::int64_t cap)
{
    if (cap <= 0)
        return;
    const std::uintmax_t used = reader.position() - dataStart;
    const std::uintmax_t left = reader.fileSize() > reader.position() ? reader.fileSize() - reader.position() : 0;
    const std::uintmax_t lines = left / std::max<std::uintmax_t>(used / kSampleRows, 2);
    const std::uintmax_t wanted = std::min(kSampleRows + lines + lines / 8, static_cast<std::uintmax_t>(cap));
    try {
        values.reserve(static_cast<std::size_t>(wanted));
    } catch (const std::bad_alloc&) {
        return; // the vector grows as it goes instead
    }
    adviseHugePages(values.data(), values.capacity() * sizeof(double));
}

} // namespace

DataColumnRead ReadDataColumn(
    const std::filesystem::path& path, const LoadChoice& choice, char decimalSeparator, ProgressSink& progress)
{
    DataColumnRead read;
    if (choice.column <= 0)
        return read;
    LineReader reader(path);
    if (!reader.isOpen())
        return read;

    ProgressThrottle throttle(progress);
    std::string_view line;
    for (std::int64_t skipped = 0; skipped < choice.headerLineCount && reader.next(line); ++skipped)
        if (throttle.due(reader.position()))
            throttle.letMessagesRun();

    const std::int64_t lastRow = choice.toRow;
    const std::uintmax_t dataStart = reader.position();
    std::int64_t row = 0;
    while (row < lastRow && reader.next(line)) {
        ++row;
        if (row == static_cast<std::int64_t>(kSampleRows))
            reserveForTheRest(read.values, reader, dataStart, lastRow - std::max<std::int64_t>(choice.fromRow, 1) + 1);
        if (throttle.due(reader.position()))
            throttle.report(static_cast<int>(row * 100 / lastRow));
        if (row < choice.fromRow)
            continue;
        double value = 0.0;
        const FieldValue outcome = chosenValue(line, choice.column, decimalSeparator, value);
        if (outcome == FieldValue::NotConvertible) {
            read.values.clear();
            read.error = verifyDecimalSeparatorText(decimalSeparator);
            return read;
        }
        if (outcome != FieldValue::Converted) {
            std::string_view field;
            if (FieldCursor(line).next(field) && read.skippedRows++ == 0)
                read.firstSkippedRow = row;
            continue;
        }
        read.values.push_back(value);
    }
    throttle.report(100);
    return read;
}
