#include "import/data_file_texts.h"

#include "common/c_format.h"

namespace {

constexpr std::size_t kShownBytes = 200;

bool holdsNul(std::string_view text)
{
    return text.find('\0') != std::string_view::npos;
}

} // namespace

std::string verifyDecimalSeparatorText(char decimalSeparator)
{
    return cformat("Verify that the file uses '%c' as Decimal Separator", decimalSeparator);
}

std::string fieldNotANumberText(
    char decimalSeparator, std::string_view field, int column, std::int64_t row, std::int64_t line)
{
    const std::string where
        = cformat("Row %lld (line %lld of the file) holds ", static_cast<long long>(row), static_cast<long long>(line));
    const std::string what = holdsNul(field)
        ? cformat("a NUL byte in column %d: '%s'", column, shownLineText(field).c_str())
        : cformat("'%s' in column %d, which is not a number", shownLineText(field).c_str(), column);
    return verifyDecimalSeparatorText(decimalSeparator) + "\n" + where + what;
}

std::string lineNotNumbersText(std::int64_t line, std::string_view text, bool firstDataLine)
{
    return cformat("%s\nLine %lld of the file is not a row of numbers%s: %s%s", kIncorrectFloatFormat,
        static_cast<long long>(line), holdsNul(text) ? " (it holds a NUL byte)" : "", shownLineText(text).c_str(),
        firstDataLine ? "\nIf it is a header line, give the number of header lines to skip" : "");
}

std::string noDataLineText()
{
    return std::string(kIncorrectFloatFormat) + "\nNo line of the file begins with a number";
}

std::string fewerLinesThanHeaderText(std::int64_t lines, std::int64_t headerLines)
{
    return cformat("%s\nThe file has %lld line(s), no data after the %lld header line(s) asked for",
        kIncorrectFloatFormat, static_cast<long long>(lines), static_cast<long long>(headerLines));
}

std::string cannotOpenFileText(const std::string& path, const std::string& reason)
{
    return std::string(kCannotOpenFile) + path + ": " + reason;
}

std::string shownLineText(std::string_view text)
{
    std::string shown;
    std::size_t end = text.size();
    const bool cut = end > kShownBytes;
    if (cut) {
        end = kShownBytes;
        // Back to the first byte of a UTF-8 character (continuation bytes are 10xxxxxx).
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
    }
    for (const char c : text.substr(0, end)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0)
            shown += "\\0";
        else if ((byte < 0x20 && c != '\t') || byte == 0x7F)
            shown += cformat("\\x%02X", byte);
        else
            shown += c;
    }
    return cut ? shown + "..." : shown;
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
