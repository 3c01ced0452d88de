#include "import/data_file_scan.h"

#include "import/data_fields.h"
#include "import/data_file_texts.h"
#include "import/line_reader.h"
#include "import/progress_throttle.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::int64_t kPreviewRows = 4;

// The values of every field of `line`; false when one is not a number.
bool convertRow(std::string_view line, char decimalSeparator, std::vector<double>& row)
{
    FieldCursor cursor(line);
    std::string_view field;
    while (cursor.next(field)) {
        double value = 0.0;
        if (!convertField(field, decimalSeparator, value))
            return false;
        row.push_back(value);
    }
    return true;
}

// Settles the decimal separator on the first field of the first data line: the
// one in force if the field converts with it, else the other one.
bool settleSeparator(std::string_view field, char& decimalSeparator)
{
    double value = 0.0;
    if (convertField(field, decimalSeparator, value))
        return true;
    decimalSeparator = decimalSeparator == '.' ? ',' : '.';
    return convertField(field, decimalSeparator, value);
}

} // namespace

DataFileScan ScanDataFile(const std::filesystem::path& path, char decimalSeparator, ProgressSink& progress)
{
    DataFileScan scan;
    scan.decimalSeparator = decimalSeparator;
    LineReader reader(path);
    if (!reader.isOpen())
        return scan;
    scan.opened = true;
    scan.fileSize = reader.fileSize();

    // Header lines up to the first data line; blank lines are passed over but
    // counted, since the read counts them as rows. The window stays responsive
    // through a long header, though the bar only moves from the data on.
    ProgressThrottle throttle(progress);
    std::string_view line;
    std::string firstLine;
    bool foundDataLine = false;
    bool lastWasBlank = false;
    std::int64_t blankLinesBefore = 0;
    std::uintmax_t lineStart = 0;
    while (reader.next(line)) {
        const std::string_view field = firstField(line);
        lastWasBlank = field.empty();
        if (lastWasBlank) {
            ++blankLinesBefore;
        } else if (beginsWithNumber(field)) {
            foundDataLine = true;
            firstLine = line;
            break;
        } else {
            scan.headerLines.emplace_back(line);
        }
        lineStart = reader.position();
        if (throttle.due(lineStart))
            throttle.letMessagesRun();
    }
    // Without a data line the last line read stands in for it; its first field
    // fails below, unless it converts with either separator (such as ",5").
    if (!foundDataLine && !lastWasBlank && !scan.headerLines.empty())
        firstLine = scan.headerLines.back();

    if (!settleSeparator(firstField(firstLine), scan.decimalSeparator)) {
        scan.error = kIncorrectFloatFormat;
        return scan;
    }
    scan.fieldCount = countFields(firstLine);

    // Progress basis: the lines left, guessed from the length of the first data line.
    const std::uintmax_t afterFirst = reader.position();
    const std::uintmax_t firstLineBytes = std::max<std::uintmax_t>(afterFirst - lineStart, 1);
    const std::uintmax_t left = scan.fileSize > afterFirst ? scan.fileSize - afterFirst : 0;
    const std::uintmax_t basis = left / (firstLineBytes + 1) + 1;

    // Preview: the first four non-blank lines from the first data line on. R
    // counts the non-blank lines shown; the line read once four are shown is
    // not counted, which the blank lines passed over make up for.
    std::int64_t R = 1;
    std::int64_t blankLinesInPreview = 0;
    std::string_view current = firstLine;
    bool moreLines = false;
    for (;;) {
        std::vector<double> row;
        if (firstField(current).empty()) {
            ++blankLinesInPreview;
        } else {
            if (!convertRow(current, scan.decimalSeparator, row)) {
                scan.error = kIncorrectFloatFormat;
                return scan;
            }
            scan.widestRow = std::max(scan.widestRow, static_cast<int>(row.size()));
            scan.previewRows.push_back(std::move(row));
            ++R;
        }
        if (!reader.next(current))
            break;
        if (R == kPreviewRows + 1) {
            moreLines = true;
            break;
        }
    }

    // The rest of the file is only counted.
    if (moreLines) {
        const auto rows = [&](std::uintmax_t lines) { return static_cast<std::uintmax_t>(R) + lines; };
        R = static_cast<std::int64_t>(rows(reader.countRemainingLines([&](std::uintmax_t lines) {
            if (throttle.due(reader.position()))
                throttle.report(static_cast<int>(std::min<std::uintmax_t>(rows(lines) * 100 / basis, 100)));
        })));
    }
    progress.setProgress(100);
    progress.letMessagesRun();
    scan.estimatedRows = R + blankLinesBefore + blankLinesInPreview;
    return scan;
}
