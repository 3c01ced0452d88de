#pragma once

#include "common/progress_sink.h"
#include "import/data_fields.h"
#include "import/data_file_source.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What the scan of a data file finds before the user chooses what to read.
//
// A data file is plain text, or such a text compressed by gzip in a file whose
// name ends in ".gz"; fields are separated by blanks, tabs and carriage
// returns, or by ',' or ';' (see fieldSeparator). The first data line is the
// first line whose first blank-separated field begins with a number (see
// beginsWithNumber) or that is a row of gaps ("nan", see isGapRow); the lines
// before it that hold a field are the header lines, a quoted CSV header among
// them.
// The header-line count of a scan that finds the header lines itself.
inline constexpr std::int64_t kAutomaticHeaderLines = -1;

struct DataFileScan {
    bool opened = false; // false when the file could not be opened; nothing below is then set
    std::string openError; // when not opened: the system's reason ("No such file or directory")
    std::uintmax_t fileSize = 0; // bytes (compressed bytes for a .gz file)
    // Full text of each header line, line end removed, in file order: the
    // first ReaderLimits::maxHeaderLinesKept of them, within maxHeaderBytesKept.
    std::vector<std::string> headerLines;
    // Header lines of the file, those beyond the kept ones included: the lines
    // a load skips.
    std::int64_t headerLineCount = 0;
    int fieldCount = 0; // fields on the first data line
    // What separates the fields, found on the first data line: ';' when the
    // line holds one; blanks when its blank-separated fields are numbers (so a
    // file read before CSV files were known reads as it did, "1,5" a number
    // with a decimal comma); ',' when its comma-separated fields are numbers
    // with a decimal point; blanks otherwise.
    char fieldSeparator = kBlankSeparated;
    // Up to four rows: the values of every field of each non-blank line from the
    // first data line on; a "nan" field, or an empty field of a CSV line, is NaN.
    std::vector<std::vector<double>> previewRows;
    int widestRow = 0; // most fields among the preview rows
    // E, the default last row of a load. Rows are counted as the read counts
    // them (from the first line after the header lines, blank or not), so E
    // reaches the last line of the file; for a file of D data lines with no blank
    // line before or among the first five of them, E = D + 1 when D ≤ 4, else D.
    std::int64_t estimatedRows = 0;
    // The program's decimal separator after the scan: the one passed in, or the
    // other one ("," for ".", "." otherwise) when the first field of the first
    // data line needed it. It is set in every outcome, a failed scan included:
    // the switch stays in force.
    char decimalSeparator = '.';
    // Empty unless the scan failed; then the text the user sees: "Incorrecty
    // float format" with a line that says why (a field of the first four data
    // rows is not a number: the line's number and text; the file holds no data
    // line; it ends within the header lines asked for); or a .gz file is
    // damaged, truncated or not compressed (see compressedFileErrorText); or the
    // file goes beyond a limit of the reader, or is no file to read data from
    // (see DataFileSource).
    std::string error;
    // The line of the file (from 1) that failed as a row of numbers, 0 for
    // any other outcome: the failure a count of header lines can get round.
    std::int64_t failedLine = 0;

    bool failed() const { return !error.empty(); }
};

// Scans the file at `path` in one pass, with the program's current
// `decimalSeparator`. Only the first data line and the preview rows are
// converted; the rest of the file is only counted, with progress 0 … 100
// reported now and then through `progress`; a cancel request there stops the
// scan with CommandCancelled. A UTF-8 byte-order mark at the start of the file
// is passed over. With kAutomaticHeaderLines the header lines are found as
// described above; with a count N ≥ 0 they are the first N lines of the file,
// whatever they hold (blank lines included), and the first data line is the
// next line that holds a field.
DataFileScan ScanDataFile(const DataFileSource& source, char decimalSeparator, ProgressSink& progress = noProgress(),
    std::int64_t headerLineCount = kAutomaticHeaderLines);
// The same on the file at `path`, opened with the default limits.
DataFileScan ScanDataFile(const std::filesystem::path& path, char decimalSeparator,
    ProgressSink& progress = noProgress(), std::int64_t headerLineCount = kAutomaticHeaderLines);
