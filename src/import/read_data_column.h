#pragma once

#include "common/progress_sink.h"
#include "import/load_choice.h"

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
