#include "import/data_file_texts.h"

#include "common/c_format.h"

std::string verifyDecimalSeparatorText(char decimalSeparator)
{
    return cformat("Verify that the file uses '%c' as Decimal Separator", decimalSeparator);
}

std::string compressedFileErrorText(const std::string& reason)
{
    return "The compressed file cannot be read (" + reason + "): it is damaged, truncated or not a gzip file";
}

namespace {

std::string raiseTheLargestSeries()
{
    return "raise the largest series (kestra-cli --max-samples, Edit > Largest Series in the window)";
}

} // namespace

std::string lineTooLongText(std::int64_t line, std::size_t maxLineBytes)
{
    return cformat("Line %lld of the file is longer than %zu bytes, the longest line the reader takes: a text data "
                   "file has no such line",
        static_cast<long long>(line), maxLineBytes);
}

std::string textTooLongText(const char* source, std::uintmax_t maxTextBytes, std::int64_t maxSamples)
{
    return cformat("The %s holds more than %ju bytes of text, the most the reader takes for the largest series of "
                   "%lld samples; ",
               source, maxTextBytes, static_cast<long long>(maxSamples))
        + raiseTheLargestSeries() + " to read it";
}

std::string tooManyValuesText(std::int64_t maxSamples)
{
    return cformat(
               "The chosen rows give more than %lld values, the largest series; ", static_cast<long long>(maxSamples))
        + raiseTheLargestSeries() + " or choose fewer rows";
}

std::string notEnoughMemoryText(std::uintmax_t neededBytes, std::uintmax_t availableBytes)
{
    constexpr std::uintmax_t kMb = 1000000;
    return cformat("Not enough memory for the data: %ju MB are needed, %ju MB are available",
        (neededBytes + kMb - 1) / kMb, availableBytes / kMb);
}

std::string notADataFileText(const std::string& path, const char* what)
{
    return cformat("'%s' is %s, not a data file", path.c_str(), what);
}

std::string streamReadErrorText(const std::string& path, const char* what, const char* reason)
{
    return cformat("The %s '%s' cannot be read: %s", what, path.c_str(), reason);
}

std::string waitingForDataText(const std::string& path, const char* what)
{
    return cformat("Waiting for data from the %s '%s'", what, path.c_str());
}
