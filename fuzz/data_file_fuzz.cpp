// libFuzzer target for the data-file scan and read: every input becomes a file
// that is scanned with either decimal separator and read, at a few columns, with
// the load dialog's initial choice, with text rows as gaps and with a time
// column; the same input compressed by zlib must read the same through the
// .gz path, and the input itself is read as a .gz file (seed it with one).
// Besides the sanitizers' findings, it stops on any broken promise of the scan
// (the preview and the widest row agree, the estimate reaches the last line of
// the file), of the read, of the placement at time tags, or of the read's
// one-pass conversion of a first field; and the line reader, with blocks of a
// few bytes, against a plain split, also with a line limit of a few bytes,
// which both its ways (line by line, and counting the rest) must meet at the
// same line.

#include "common/number_text.h"
#include "import/data_fields.h"
#include "import/data_file_scan.h"
#include "import/data_file_texts.h"
#include "import/line_reader.h"
#include "import/load_choice.h"
#include "import/read_data_column.h"
#include "import/time_tags.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A file an input is written to, removed when the fuzzer ends.
class InputFile {
public:
    explicit InputFile(const char* extension)
        : path_(std::filesystem::temp_directory_path() / ("kestra_fuzz_" + std::to_string(getpid()) + extension))
    {
    }
    ~InputFile() { std::filesystem::remove(path_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The input as it is.
const std::filesystem::path& inputFile()
{
    static const InputFile file(".dat");
    return file.path();
}

// The input compressed by zlib.
const std::filesystem::path& compressedInputFile()
{
    static const InputFile file(".compressed.gz");
    return file.path();
}

// The input as it is, read as a .gz file.
const std::filesystem::path& rawGzipFile()
{
    static const InputFile file(".raw.gz");
    return file.path();
}

void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string gzipped(std::string_view text)
{
    z_stream stream {};
    check(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    check(deflate(&stream, Z_FINISH) == Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

bool sameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); });
}

// The placement of the values read with a time column keeps every value, in
// order, and puts only gaps between them; skipped when the tags' span could
// make a series too long to build in a fuzzer's memory.
void checkTimeTags(const DataColumnRead& read, std::int64_t headerLineCount)
{
    check(read.seconds.size() == read.values.size());
    if (read.values.size() < 2)
        return;
    double shortest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < read.seconds.size(); ++i)
        if (read.seconds[i] > read.seconds[i - 1])
            shortest = std::min(shortest, read.seconds[i] - read.seconds[i - 1]);
    if (!((read.seconds.back() - read.seconds.front()) / shortest < 1e5))
        return;
    const TimeTagPlacement placed = placeAtTimeTags(read.values, read.seconds, read.rows, headerLineCount);
    if (placed.failed()) {
        check(placed.values.empty());
        return;
    }
    check(placed.tau0 > 0.0);
    check(placed.values.size() >= read.values.size());
    check(std::isnan(placed.values.front()) == std::isnan(read.values.front()));
    check(std::isnan(placed.values.back()) == std::isnan(read.values.back()));
    const auto valid = [](const std::vector<double>& values) {
        std::vector<double> kept;
        std::copy_if(values.begin(), values.end(), std::back_inserter(kept), [](double v) { return !std::isnan(v); });
        return kept;
    };
    check(valid(placed.values) == valid(read.values));
}

void scanAndRead(char decimalSeparator)
{
    const DataFileScan scan = ScanDataFile(inputFile(), decimalSeparator);
    check(scan.opened);
    check(scan.decimalSeparator == '.' || scan.decimalSeparator == ',');
    check(scan.fieldSeparator == kBlankSeparated || scan.fieldSeparator == ',' || scan.fieldSeparator == ';');
    // Compressed, the input reads the same.
    const DataFileScan compressed = ScanDataFile(compressedInputFile(), decimalSeparator);
    check(compressed.error == scan.error && compressed.headerLines == scan.headerLines
        && compressed.estimatedRows == scan.estimatedRows && compressed.fieldSeparator == scan.fieldSeparator
        && compressed.decimalSeparator == scan.decimalSeparator && compressed.widestRow == scan.widestRow);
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
        const DataColumnRead throughZlib = ReadDataColumn(compressedInputFile(), choice, scan.decimalSeparator);
        check(sameValues(throughZlib.values, read.values) && throughZlib.error == read.error);
        // Text rows as gaps skip nothing but blank rows, and keep every value.
        choice.textRowsAsGaps = true;
        const DataColumnRead withGaps = ReadDataColumn(inputFile(), choice, scan.decimalSeparator);
        check(withGaps.error == read.error);
        check(withGaps.failed() || withGaps.values.size() == read.values.size() + read.skippedRows);
        check(withGaps.skippedRows == 0);
        choice.textRowsAsGaps = false;
        // The estimate reaches the last line: reading on to the end gives nothing more.
        choice.toRow = std::numeric_limits<std::int64_t>::max();
        const DataColumnRead toTheEnd = ReadDataColumn(inputFile(), choice, scan.decimalSeparator);
        check(sameValues(toTheEnd.values, read.values) && toTheEnd.error == read.error);
    }
    for (const TimeUnit unit : { TimeUnit::Seconds, TimeUnit::Mjd }) {
        LoadChoice choice = initialLoadChoice(scan);
        choice.column = 2;
        choice.timeColumn = 1;
        choice.timeUnit = unit;
        const DataColumnRead read = ReadDataColumn(inputFile(), choice, scan.decimalSeparator);
        if (!read.failed())
            checkTimeTags(read, choice.headerLineCount);
    }
}

// The input read as a .gz file: zlib refuses it or reads what it holds, and
// the scan and the read keep their promises either way.
void scanAndReadRawGzip()
{
    const DataFileScan scan = ScanDataFile(rawGzipFile(), '.');
    check(scan.opened);
    if (scan.failed())
        return;
    LoadChoice choice = initialLoadChoice(scan);
    const DataColumnRead read = ReadDataColumn(rawGzipFile(), choice, scan.decimalSeparator);
    check(!read.failed() || read.values.empty());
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

// With a limit of `maxLine` bytes a line (its line feed excluded, a carriage
// return before it included), the reader returns the lines before the first
// longer one, then stops naming it, whether it returns every line or counts
// the rest after `skipped` lines.
void checkLineLimit(std::string_view text, std::size_t blockSize, std::size_t skipped, std::size_t maxLine)
{
    std::vector<std::string_view> raw;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t feed = std::min(text.find('\n', start), text.size());
        raw.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    const auto tooLong = std::find_if(raw.begin(), raw.end(), [&](std::string_view l) { return l.size() > maxLine; });
    const auto firstTooLong = static_cast<std::size_t>(tooLong - raw.begin());
    const std::string refusal
        = tooLong == raw.end() ? std::string() : lineTooLongText(static_cast<std::int64_t>(firstTooLong + 1), maxLine);
    ReaderLimits limits;
    limits.maxLineBytes = maxLine;

    LineReader whole(inputFile(), blockSize, limits);
    std::string_view line;
    std::size_t returned = 0;
    while (whole.next(line))
        ++returned;
    check(returned == std::min(firstTooLong, raw.size()) && whole.error() == refusal);

    LineReader counting(inputFile(), blockSize, limits);
    std::size_t k = 0;
    for (; k < skipped && counting.next(line); ++k) { }
    if (k == skipped)
        counting.countRemainingLines([](std::uintmax_t) {});
    check(counting.error() == refusal);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    writeFile(inputFile(), text);
    writeFile(compressedInputFile(), gzipped(text));
    writeFile(rawGzipFile(), text);
    scanAndRead('.');
    scanAndRead(',');
    scanAndReadRawGzip();
    checkLineReader(text, size > 0 ? 1 + data[0] % 16 : 1, size > 1 ? data[1] % 8 : 0);
    checkLineLimit(text, size > 0 ? 1 + data[0] % 16 : 1, size > 1 ? data[1] % 8 : 0, size > 2 ? data[2] % 48 : 0);
    for (std::size_t start = 0; start <= size;) {
        const std::size_t end = std::min(text.find('\n', start), size);
        checkFirstFieldShortcut(text.substr(start, end - start), '.');
        checkFirstFieldShortcut(text.substr(start, end - start), ',');
        start = end + 1;
    }
    return 0;
}
