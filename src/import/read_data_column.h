#pragma once

#include "common/progress_sink.h"
#include "import/data_file_source.h"
#include "import/load_choice.h"
#include "import/time_tags.h"
#include "import/value_rows.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The values a read of one column gave, in file order.
struct DataColumnRead {
    std::vector<double> values;
    // Empty unless a chosen field was not a number with the decimal separator in
    // force; then the text the user sees ("Verify that the file uses ','
    // as Decimal Separator", then the row, the line, the column and the field,
    // see fieldNotANumberText) and `values` is empty.
    std::string error;
    // Rows of the chosen range that hold something but no value in the chosen
    // column (a logger's "ERROR counter timeout", a short row): they are
    // skipped, which shifts every later sample by one sampling period, so the
    // caller says so. Rows count from 1 after the header lines; blank rows are
    // not counted. Rows read as gaps (textRowsAsGaps) are not skipped.
    std::int64_t skippedRows = 0;
    std::int64_t firstSkippedRow = 0;
    // The most fields among the skipped rows whose first field is a number or
    // a "nan": what a column beyond the rows' width is told it found.
    int widestSkippedRow = 0;
    // The rows counted after the header lines when the read stopped, and
    // whether the file ended there (before choice.toRow).
    std::int64_t rowsFound = 0;
    bool fileEnded = false;
    // With a time column: the seconds from the first tag to each value's tag,
    // that first tag, and the row of each value.
    std::vector<double> seconds;
    TimeTag firstTag;
    ValueRows rows;

    bool failed() const { return !error.empty(); }
};

// Reads column `choice.column` of the rows `choice.fromRow` … `choice.toRow`
// that follow the first `choice.headerLineCount` lines of the file (the first
// line of the file read without its UTF-8 byte-order mark), with
// `choice.fieldSeparator` between the fields. A row gives a value when its
// first field begins with a number (see beginsWithNumber) or is a "nan" and it
// has the chosen column; that field must then convert with `decimalSeparator`,
// or be a "nan", which gives NaN (a gap). Another row that holds something is
// skipped, or gives NaN with `choice.textRowsAsGaps`. With a time column, a
// row also needs a time tag there (a number, converted as the unit says): one
// without is skipped, whatever textRowsAsGaps says, as its tag cannot place it.
// A column of 0 or less, a file that cannot be opened or rows without such a
// line give no values and no error; a .gz file that zlib cannot read to the
// end gives an error, and so do the source's limits: more values than
// maxSamples, a line beyond maxLineBytes, or a series the memory available
// cannot hold, refused before it is allocated. `choice.validated`
// is the caller's business. Progress 0 … 100 goes to `progress` now and then; a
// cancel request there stops the read with CommandCancelled.
DataColumnRead ReadDataColumn(const DataFileSource& source, const LoadChoice& choice, char decimalSeparator,
    ProgressSink& progress = noProgress());
// The same on the file at `path`, opened with the default limits.
DataColumnRead ReadDataColumn(const std::filesystem::path& path, const LoadChoice& choice, char decimalSeparator,
    ProgressSink& progress = noProgress());
