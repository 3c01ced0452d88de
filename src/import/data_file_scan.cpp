#include "import/data_file_scan.h"

#include "common/progress_throttle.h"
#include "import/data_fields.h"
#include "import/data_file_texts.h"
#include "import/line_reader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

namespace {

constexpr std::int64_t kPreviewRows = 4;

// The values of every field of `line`, NaN for a "nan" field or an empty one
// of a CSV line; false when one is not a number.
bool convertRow(std::string_view line, char fieldSeparator, char decimalSeparator, std::vector<double>& row)
{
    FieldCursor cursor(line, fieldSeparator);
    std::string_view field;
    while (cursor.next(field)) {
        double value = 0.0;
        if (isNanField(field) || field.empty())
            value = std::numeric_limits<double>::quiet_NaN();
        else if (!convertField(field, decimalSeparator, value))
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

// The field separator of a file from its first data line, as DataFileScan
// describes it; a ',' brings the decimal point into force, a ';' the decimal
// separator that converts every field of the line.
char findFieldSeparator(std::string_view firstLine, char& decimalSeparator)
{
    std::vector<double> row;
    if (firstLine.find(';') != std::string_view::npos) {
        // The decimal separator of the whole line, as a whole number in the
        // first field ("0;1,5") says nothing of it.
        const char other = decimalSeparator == '.' ? ',' : '.';
        if (!convertRow(firstLine, ';', decimalSeparator, row) && (row.clear(), convertRow(firstLine, ';', other, row)))
            decimalSeparator = other;
        return ';';
    }
    char blankSeparated = decimalSeparator;
    if (settleSeparator(firstField(firstLine), blankSeparated)
        && convertRow(firstLine, kBlankSeparated, blankSeparated, row))
        return kBlankSeparated;
    row.clear();
    if (firstLine.find(',') != std::string_view::npos && convertRow(firstLine, ',', '.', row)) {
        decimalSeparator = '.';
        return ',';
    }
    return kBlankSeparated;
}

// What the header phase leaves for the other two.
struct DataStart {
    std::string firstLine; // the first data line, or the line that stands in for it
    std::int64_t blankLinesBefore = 0;
    // The lines left after the first data line, guessed from its length: the
    // progress basis while the rest of the file is counted.
    std::uintmax_t linesLeftGuess = 1;
};

// The header lines up to the first data line; blank lines are passed over but
// counted, since the read counts them as rows. The window stays responsive
// through a long header, though the bar only moves from the data on.
DataStart readHeader(LineReader& reader, ProgressThrottle& throttle, const ReaderLimits& limits, DataFileScan& scan)
{
    DataStart start;
    std::string_view line;
    bool foundDataLine = false;
    bool lastWasBlank = false;
    std::size_t keptBytes = 0;
    std::uintmax_t lineStart = 0;
    while (reader.next(line)) {
        const std::string_view field = firstField(line);
        lastWasBlank = field.empty();
        if (lastWasBlank) {
            ++start.blankLinesBefore;
        } else if (beginsWithNumber(field)) {
            foundDataLine = true;
            start.firstLine = line;
            break;
        } else {
            // Beyond the lines kept for the dialog, a header is only counted.
            ++scan.headerLineCount;
            if (scan.headerLines.size() < limits.maxHeaderLinesKept
                && keptBytes + line.size() <= limits.maxHeaderBytesKept) {
                scan.headerLines.emplace_back(line);
                keptBytes += line.size();
            }
            start.firstLine = line;
        }
        lineStart = reader.position();
        if (throttle.due(lineStart))
            throttle.letMessagesRun();
    }
    // Without a data line the last line read stands in for it; its first field
    // fails the preview, unless it converts with either separator (such as ",5").
    if (!foundDataLine && lastWasBlank)
        start.firstLine.clear();

    const std::uintmax_t afterFirst = reader.position();
    const std::uintmax_t firstLineBytes = std::max<std::uintmax_t>(afterFirst - lineStart, 1);
    const std::uintmax_t left = reader.fileSize() > afterFirst ? reader.fileSize() - afterFirst : 0;
    start.linesLeftGuess = left / (firstLineBytes + 1) + 1;
    return start;
}

// What the preview phase counted.
struct PreviewCount {
    std::int64_t R; // one more than the non-blank lines shown
    std::int64_t blankLines; // blank lines passed over among them
    bool moreLines; // the file goes on after the preview
};

// The field separator found and the decimal separator settled on the first
// data line, its fields counted, then the preview: the first four non-blank
// lines from the first data line on.
// R counts the non-blank lines shown; the line read once four are shown is not
// counted, which the blank lines passed over make up for. Nothing when a field
// is not a number.
std::optional<PreviewCount> readPreview(LineReader& reader, std::string_view firstLine, DataFileScan& scan)
{
    scan.fieldSeparator = findFieldSeparator(firstLine, scan.decimalSeparator);
    if (!settleSeparator(firstField(firstLine, scan.fieldSeparator), scan.decimalSeparator))
        return std::nullopt;
    scan.fieldCount = countFields(firstLine, scan.fieldSeparator);

    PreviewCount count { 1, 0, false };
    std::string_view current = firstLine;
    for (;;) {
        std::vector<double> row;
        if (firstField(current).empty()) {
            ++count.blankLines;
        } else {
            if (!convertRow(current, scan.fieldSeparator, scan.decimalSeparator, row))
                return std::nullopt;
            scan.widestRow = std::max(scan.widestRow, static_cast<int>(row.size()));
            scan.previewRows.push_back(std::move(row));
            ++count.R;
        }
        if (!reader.next(current))
            return count;
        if (count.R == kPreviewRows + 1) {
            count.moreLines = true;
            return count;
        }
    }
}

// R and the lines of the rest of the file, which are only counted, with
// progress against `linesLeftGuess`, or for a .gz file (whose first line says
// little of the compressed bytes per line) on the compressed bytes read.
std::int64_t countRest(LineReader& reader, ProgressThrottle& throttle, std::int64_t R, std::uintmax_t linesLeftGuess)
{
    const auto rows = [&](std::uintmax_t lines) { return static_cast<std::uintmax_t>(R) + lines; };
    const auto percent = [&](std::uintmax_t lines) {
        if (reader.isCompressed())
            return reader.filePosition() * 100 / std::max<std::uintmax_t>(reader.fileSize(), 1);
        return rows(lines) * 100 / linesLeftGuess;
    };
    return static_cast<std::int64_t>(rows(reader.countRemainingLines([&](std::uintmax_t lines) {
        if (throttle.due(reader.position()))
            throttle.report(static_cast<int>(std::min<std::uintmax_t>(percent(lines), 100)));
    })));
}

} // namespace

DataFileScan ScanDataFile(const DataFileSource& source, char decimalSeparator, ProgressSink& progress)
{
    DataFileScan scan;
    scan.decimalSeparator = decimalSeparator;
    if (!source.error().empty()) {
        scan.opened = true;
        scan.error = source.error();
        return scan;
    }
    LineReader reader(source);
    if (!reader.isOpen())
        return scan;
    scan.opened = true;
    scan.fileSize = reader.fileSize();

    ProgressThrottle throttle(progress);
    const DataStart start = readHeader(reader, throttle, source.limits(), scan);
    const std::optional<PreviewCount> preview = readPreview(reader, start.firstLine, scan);
    if (!reader.error().empty()) {
        scan.error = reader.error();
        return scan;
    }
    if (!preview) {
        scan.error = kIncorrectFloatFormat;
        return scan;
    }
    const std::int64_t R
        = preview->moreLines ? countRest(reader, throttle, preview->R, start.linesLeftGuess) : preview->R;
    if (!reader.error().empty()) {
        scan.error = reader.error();
        return scan;
    }
    throttle.report(100);
    scan.estimatedRows = R + start.blankLinesBefore + preview->blankLines;
    return scan;
}

DataFileScan ScanDataFile(const std::filesystem::path& path, char decimalSeparator, ProgressSink& progress)
{
    return ScanDataFile(DataFileSource(path, ReaderLimits(), progress), decimalSeparator, progress);
}
