// libFuzzer target for the data-file scan and read: every input becomes a file
// that is scanned with either decimal separator and read, at a few columns, with
// the load dialog's initial choice. Besides the sanitizers' findings, it stops
// on any broken promise of the scan (the preview and the widest row agree, the
// estimate reaches the last line of the file), of the read, or of the read's
// one-pass conversion of a first field; and the line reader, with blocks of a
// few bytes, against a plain split.

#include "import/data_fields.h"
#include "import/data_file_scan.h"
#include "import/line_reader.h"
#include "import/load_choice.h"
#include "import/read_data_column.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

// The file every input is written to, removed when the fuzzer ends.
class InputFile {
public:
    InputFile()
        : path_(std::filesystem::temp_directory_path() / ("kestra_fuzz_" + std::to_string(getpid()) + ".dat"))
    {
    }
    ~InputFile() { std::filesystem::remove(path_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& inputFile()
{
    static const InputFile file;
    return file.path();
}

void scanAndRead(char decimalSeparator)
{
    const DataFileScan scan = ScanDataFile(inputFile(), decimalSeparator);
    check(scan.opened);
    check(scan.decimalSeparator == '.' || scan.decimalSeparator == ',');
    if (scan.failed())
        return;
    check(!scan.previewRows.empty() && scan.previewRows.size() <= 4);
    check(static_cast<std::size_t>(scan.fieldCount) == scan.previewRows.front().size());
    std::size_t widest = 0;
    for (const auto& row : scan.previewRows)
        widest = std::max(widest, row.size());
    check(static_cast<std::size_t>(scan.widestRow) == widest);
    check(scan.estimatedRows > static_cast<std::int64_t>(0));

    // The first columns and the widest (and one beyond): every way a line can
    // give or miss a value, without a read per column of a wide input.
    for (const int column : { 1, 2, scan.widestRow, scan.widestRow + 1 }) {
        LoadChoice choice = initialLoadChoice(scan);
        choice.column = column;
        const DataColumnRead read = ReadDataColumn(inputFile(), choice, scan.decimalSeparator);
        check(read.values.size() <= static_cast<std::size_t>(choice.toRow));
        check(!read.failed() || read.values.empty());
        // The estimate reaches the last line: reading on to the end gives nothing more.
        choice.toRow = std::numeric_limits<std::int64_t>::max();
        const DataColumnRead toTheEnd = ReadDataColumn(inputFile(), choice, scan.decimalSeparator);
        check(toTheEnd.values == read.values && toTheEnd.error == read.error);
    }
}

// The read's one-pass conversion of the first field agrees with the three
// steps it stands for.
void checkFirstFieldShortcut(std::string_view line, char decimalSeparator)
{
    double quick = 0.0;
    const FieldValue outcome = convertFirstField(line, decimalSeparator, quick);
    const std::string_view first = firstField(line);
    double slow = 0.0;
    if (first.empty()) {
        check(outcome == FieldValue::Missing);
    } else if (!beginsWithNumber(first)) {
        check(outcome == FieldValue::NotANumber);
    } else if (convertField(first, decimalSeparator, slow)) {
        check(outcome == FieldValue::Converted);
        check(quick == slow || (std::isnan(quick) && std::isnan(slow)));
    } else {
        check(outcome == FieldValue::NotConvertible);
    }
}

// The lines a reader with tiny blocks returns are those of a plain split at the
// line feeds (a carriage return before one removed; no empty line after a
// final line feed), and the count of the rest after `skipped` lines agrees.
void checkLineReader(std::string_view text, std::size_t blockSize, std::size_t skipped)
{
    std::vector<std::string_view> expected;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t feed = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, feed - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        expected.push_back(line);
        start = feed + 1;
    }
    LineReader reader(inputFile(), blockSize);
    check(reader.isOpen() && reader.fileSize() == text.size());
    std::string_view line;
    std::size_t k = 0;
    for (; k < skipped && reader.next(line); ++k)
        check(k < expected.size() && line == expected[k]);
    check(reader.countRemainingLines([](std::uintmax_t) {}) == expected.size() - k);
    check(reader.position() == text.size());

    LineReader whole(inputFile(), blockSize);
    for (const std::string_view wanted : expected)
        check(whole.next(line) && line == wanted);
    check(!whole.next(line) && whole.position() == text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(inputFile(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    scanAndRead('.');
    scanAndRead(',');
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkLineReader(text, size > 0 ? 1 + data[0] % 16 : 1, size > 1 ? data[1] % 8 : 0);
    for (std::size_t start = 0; start <= size;) {
        const std::size_t end = std::min(text.find('\n', start), size);
        checkFirstFieldShortcut(text.substr(start, end - start), '.');
        checkFirstFieldShortcut(text.substr(start, end - start), ',');
        start = end + 1;
    }
    return 0;
}
