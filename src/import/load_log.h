#pragma once

#include "workspace/time_unit.h"

#include <cstdint>
#include <string>
#include <vector>

// The log entries of a successful load: a rule, the file with its column and
// length (one entry over two lines, "\r\n" between them), and the mean of the
// values read.
std::vector<std::string> loadLogLines(const std::string& path, long column, long length, double mean);

// The log entry for rows of the chosen range that held no number and were
// skipped: how many, and the first one (its row and its line in the file).
std::string skippedRowsLogLine(std::int64_t skipped, std::int64_t firstRow, std::int64_t headerLineCount);

// Why a load of an opened file gave no value, the entry after kDataIsEmpty: a
// column below 1, an empty row range, a range past the end of the file (the
// rows found there), a data or time column beyond the rows' fields (the most
// fields found), or no number in the column over the rows read.
// `rowsFound`, `fileEnded` and `widestRow` are the read's (see
// DataColumnRead).
struct EmptyLoad {
    int column = 1;
    int timeColumn = 0;
    std::int64_t fromRow = 1;
    std::int64_t toRow = 0;
    std::int64_t headerLineCount = 0;
    std::int64_t rowsFound = 0;
    bool fileEnded = false;
    int widestRow = 0;
};
std::string emptyLoadLogLine(const EmptyLoad& load);

// The log entry of samples held as gaps (NaN) by the load; `gaps` > 0.
std::string gapsLogLine(long gaps);

// The log entry of a CSV file: its field separator, ',' or ';'.
std::string fieldSeparatorLogLine(char fieldSeparator);

// The log entry of a load placed by time tags: the column, its unit and the
// sampling period the tags propose.
std::string timeTagsLogLine(long timeColumn, TimeUnit unit, double tau0);
