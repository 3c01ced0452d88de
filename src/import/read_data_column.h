#pragma once

#include "common/progress_sink.h"
#include "import/load_choice.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The values a read of one column gave, in file order.
struct DataColumnRead {
    std::vector<double> values;
    // Empty unless a chosen field was not a number with the decimal separator in
    // force; then the text the user sees ("Verify that the file uses ','
    // as Decimal Separator") and `values` is empty.
    std::string error;
    // Rows of the chosen range that hold something but no value in the chosen
    // column (a logger's "ERROR counter timeout", a short row): they are
    // skipped, which shifts every later sample by one sampling period, so the
    // caller says so. Rows count from 1 after the header lines; blank rows are
    // not counted.
    std::int64_t skippedRows = 0;
    std::int64_t firstSkippedRow = 0;

    bool failed() const { return !error.empty(); }
};

// Reads column `choice.column` of the rows `choice.fromRow` … `choice.toRow`
// that follow the first `choice.headerLineCount` lines of the file. A row
// gives a value when its first field begins with a number (see
// beginsWithNumber) and it has the chosen column; that field must then convert
// with `decimalSeparator`. A column of 0 or less, a file that cannot be opened
// or rows without such a line give no values and no error. `choice.validated`
// is the caller's business. Progress 0 … 100 goes to `progress` now and then; a
// cancel request there stops the read with CommandCancelled.
DataColumnRead ReadDataColumn(const std::filesystem::path& path, const LoadChoice& choice, char decimalSeparator,
    ProgressSink& progress = noProgress());
