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
