#pragma once

#include "import/data_fields.h"
#include "workspace/time_unit.h"

#include <cstdint>

struct DataFileScan;

// What the user chose to read from a scanned data file.
struct LoadChoice {
    bool validated = false; // "Validate" was pressed; otherwise nothing is read
    int column = 1; // column to read, from 1; 0 or less reads nothing
    // First and last row to read, counted from 1 at the first line after the
    // skipped header lines; every line counts, blank or not.
    std::int64_t fromRow = 1;
    std::int64_t toRow = 0;
    std::int64_t headerLineCount = 0; // lines skipped at the top of the file
    char fieldSeparator = kBlankSeparated; // the scan's: blanks, ',' or ';'
    // The decimal separator of the scan the choice was made on; '\0' for the
    // scan the load began with. A choice made on a scan with other header
    // lines (the dialog's "Header lines") is read with that scan's separators.
    char decimalSeparator = '\0';
    // A row of the range that holds no number in the column becomes a gap (NaN)
    // in its place instead of being skipped.
    bool textRowsAsGaps = false;
    // Column of the time tags, from 1; 0 for none. The tags place the values,
    // a missing epoch becoming a gap.
    int timeColumn = 0;
    TimeUnit timeUnit = TimeUnit::Seconds;
};

// The choice the load dialog opens with: column 1, rows 1 … estimatedRows,
// the scan's header lines, field and decimal separators, no gaps for text
// rows, no time column, validated.
LoadChoice initialLoadChoice(const DataFileScan& scan);
