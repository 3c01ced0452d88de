#include "import/load_log.h"

#include "common/c_format.h"

std::vector<std::string> loadLogLines(const std::string& path, long column, long length, double mean)
{
    return { std::string(52, '-'),
        cformat("File [%s]\r\ncontains %ld column(s) of length %ld", path.c_str(), column, length),
        "The mean value of Data = " + significantFixedText(mean) + " " };
}

std::string skippedRowsLogLine(std::int64_t skipped, std::int64_t firstRow, std::int64_t headerLineCount)
{
    return cformat("%lld row(s) of the chosen range held no number and were skipped; the first is row %lld, "
                   "line %lld of the file",
        static_cast<long long>(skipped), static_cast<long long>(firstRow),
        static_cast<long long>(headerLineCount + firstRow));
}

std::string gapsLogLine(long gaps)
{
    return cformat("%ld gap(s): missing samples kept in their place", gaps);
}

std::string fieldSeparatorLogLine(char fieldSeparator)
{
    return cformat("Fields separated by '%c'", fieldSeparator);
}

std::string timeTagsLogLine(long timeColumn, TimeUnit unit, double tau0)
{
    return cformat("Time tags in column %ld (%s): the span of the tags proposes Tau(0) = %.10g s", timeColumn,
        unit == TimeUnit::Mjd ? "MJD" : "seconds", tau0);
}

std::string emptyLoadLogLine(const EmptyLoad& load)
{
    const auto count = [](std::int64_t n) { return static_cast<long long>(n); };
    if (load.column < 1)
        return cformat("Column %d reads nothing: columns count from 1", load.column);
    if (load.toRow < load.fromRow)
        return cformat(
            "Rows %lld to %lld: the last row comes before the first", count(load.fromRow), count(load.toRow));
    if (load.fileEnded && load.fromRow > load.rowsFound) {
        const std::string asked = load.fromRow == load.toRow
            ? cformat("Row %lld was", count(load.fromRow))
            : cformat("Rows %lld to %lld were", count(load.fromRow), count(load.toRow));
        return cformat("%s asked for; the file has %lld row(s) after its %lld header line(s)", asked.c_str(),
            count(load.rowsFound), count(load.headerLineCount));
    }
    const std::int64_t lastRow = load.fileEnded ? load.rowsFound : load.toRow;
    if (load.widestRow > 0 && load.column > load.widestRow)
        return cformat("Column %d was asked for; rows %lld to %lld have at most %d column(s)", load.column,
            count(load.fromRow), count(lastRow), load.widestRow);
    if (load.widestRow > 0 && load.timeColumn > load.widestRow)
        return cformat("Time column %d was asked for; rows %lld to %lld have at most %d column(s)", load.timeColumn,
            count(load.fromRow), count(lastRow), load.widestRow);
    return cformat("Rows %lld to %lld hold no number in column %d", count(load.fromRow), count(lastRow), load.column);
}
