#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The texts the scan and the read of a data file lead to, word for word as
// users know them (spelling included), and the lines that follow them to say
// where the fault lies.

// A scan that found no number where it needs one.
inline constexpr const char* kIncorrectFloatFormat = "Incorrecty float format";
// Shown in the load dialog when the scan could not open the file (trailing blank included).
inline constexpr const char* kCannotOpenFile = "Cann't Open File !! ";
// Logged when a load gave no value.
inline constexpr const char* kDataIsEmpty = "Data is empty, please try to reload";

// A read that met a field that is not a number with the separator in force.
std::string verifyDecimalSeparatorText(char decimalSeparator);

// That text, then on a line of its own the row, the line of the file, the
// column and the field (a NUL byte in it named as such).
std::string fieldNotANumberText(
    char decimalSeparator, std::string_view field, int column, std::int64_t row, std::int64_t line);

// kIncorrectFloatFormat, then on a line of its own the number and the text of
// the line of the file that is not a row of numbers (a NUL byte in it named as
// such), and for the first data line the way round a header line that begins
// with a number.
std::string lineNotNumbersText(std::int64_t line, std::string_view text, bool firstDataLine);

// kIncorrectFloatFormat for a file in which no line begins with a number.
std::string noDataLineText();

// kIncorrectFloatFormat for a file that ends within the header lines asked for.
std::string fewerLinesThanHeaderText(std::int64_t lines, std::int64_t headerLines);

// kCannotOpenFile followed by the path and the system's reason.
std::string cannotOpenFileText(const std::string& path, const std::string& reason);

// `text` as a message can show it: a NUL byte as "\0", another control
// character but the tab as "\xNN", and cut to a couple of hundred bytes
// (never inside a UTF-8 character) with "..." after it.
std::string shownLineText(std::string_view text);

// A .gz file that zlib cannot read to its end; `reason` is zlib's ("unexpected
// end of file", "incorrect data check", "not in gzip format").
std::string compressedFileErrorText(const std::string& reason);

// The refusals of the reader's limits (see ReaderLimits), each naming its limit.
std::string lineTooLongText(std::int64_t line, std::size_t maxLineBytes);
// A .gz file (`source` "compressed file") or a stream ("FIFO", "character
// device") that holds more text than ReaderLimits::maxTextBytes.
std::string textTooLongText(const char* source, std::uintmax_t maxTextBytes, std::int64_t maxSamples);
std::string tooManyValuesText(std::int64_t maxSamples);
// A block refused before it is allocated.
std::string notEnoughMemoryText(std::uintmax_t neededBytes, std::uintmax_t availableBytes);

// A path that names something data cannot be read from ("a block device", "a socket").
std::string notADataFileText(const std::string& path, const char* what);
// A stream whose read failed with the system's `reason`.
std::string streamReadErrorText(const std::string& path, const char* what, const char* reason);
// A stream that has given nothing yet ("FIFO", "character device").
std::string waitingForDataText(const std::string& path, const char* what);
