#include "data_file_cases.h"

#include "import/data_file_texts.h"

std::filesystem::path fixture(const char* name)
{
    return std::filesystem::path(KESTRA_TEST_DATA) / name;
}

namespace {

constexpr const char* kNoDataLine = "Incorrecty float format\nNo line of the file begins with a number";

const FileCase kFileCases[] = {
    { "two_line_header.dat", '.', { "Time Frequency Phase", "units: s, Hz and s" }, '.', 3,
        { { 1, 1.5, 1e-3 }, { 2, 2.5, 2e-3 }, { 3, 3.5, 3e-3 }, { 4, 4.5, 4e-3 } }, 10, nullptr, 2,
        { 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5 }, nullptr },
    // The first field fails with ".", so the program switches to ",".
    { "comma_decimal.dat", '.', {}, ',', 2, { { 1.5, 2.25 }, { -3.75, 0.04 }, { 5.0, 6 }, { 7, 81.25 } }, 5, nullptr, 2,
        { 2.25, 0.04, 6, 81.25, 10 }, nullptr },
    // And back to "." from ",".
    { "crlf_line_ends.dat", ',', { "Frequency readings" }, '.', 2, { { 1.5, 2.5 }, { 3.5, 4.5 }, { 5.5, 6.5 } }, 4,
        nullptr, 2, { 2.5, 4.5, 6.5 }, nullptr },
    { "tabs_and_blanks.dat", '.', { "  Header\twith  tabs" }, '.', 3,
        { { 1.5, 2.5, 3.5 }, { 2.5, 3.5, 4.5 }, { 3.5, 4.5, 5.5 } }, 4, nullptr, 3, { 3.5, 4.5, 5.5 }, nullptr },
    // The read counts the blank line as row 1; the estimate still reaches the last value.
    { "blank_line_after_header.dat", '.', { "Frequency data" }, '.', 1, { { 1.25 }, { 2.25 }, { 3.25 }, { 4.25 } }, 11,
        nullptr, 1, { 1.25, 2.25, 3.25, 4.25, 5.25, 6.25, 7.25, 8.25, 9.25, 10.25 }, nullptr },
    { "blank_line_inside_preview.dat", '.', {}, '.', 1, { { 1 }, { 2 }, { 3 }, { 4 } }, 7, nullptr, 1,
        { 1, 2, 3, 4, 5, 6 }, nullptr },
    // A line whose first field is not a number gives no value, whatever the column.
    { "text_line_inside_data.dat", '.', {}, '.', 2, { { 1, 10 }, { 2, 20 }, { 3, 30 }, { 4, 40 } }, 9, nullptr, 2,
        { 10, 20, 30, 40, 50, 60, 80, 90 }, nullptr },
    { "ten_lines.dat", '.', {}, '.', 1, { { 1 }, { 2 }, { 3 }, { 4 } }, 10, nullptr, 1,
        { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, nullptr },
    { "three_lines_no_final_line_feed.dat", '.', {}, '.', 1, { { 1.5 }, { 2.5 }, { 3.5 } }, 4, nullptr, 1,
        { 1.5, 2.5, 3.5 }, nullptr },
    // An integer first field never switches the separator; a later "," field then fails.
    { "integer_then_comma_field.dat", '.', {}, '.', 2, {}, 0,
        "Incorrecty float format\nLine 1 of the file is not a row of numbers: 12 1,5\n"
        "If it is a header line, give the number of header lines to skip",
        1, {}, nullptr },
    { "comma_field_beyond_preview.dat", '.', {}, '.', 2, { { 12, 3 }, { 13, 4 }, { 14, 5 }, { 15, 6 } }, 6, nullptr, 2,
        {},
        "Verify that the file uses '.' as Decimal Separator\n"
        "Row 6 (line 6 of the file) holds '4,5' in column 2, which is not a number" },
    // No data line: the scan fails and the separator has been switched.
    { "no_numeric_line.dat", '.', { "abc", "def" }, ',', 0, {}, 0, kNoDataLine, 1, {}, nullptr },
    { "header_only.dat", '.', { "Frequency 1.5 2.5" }, ',', 0, {}, 0, kNoDataLine, 1, {}, nullptr },
    { "empty.dat", ',', {}, '.', 0, {}, 0, kNoDataLine, 1, {}, nullptr },
    // A text line among the first rows is named; the hint is for a first line only.
    { "not_a_number.dat", '.', {}, '.', 1, {}, 0,
        "Incorrecty float format\nLine 4 of the file is not a row of numbers: abc", 1, {}, nullptr },
    // A title that begins with a number is named with its line (see also the
    // header-line count, which reads past it).
    { "title_beginning_with_number.dat", '.', {}, '.', 5, {}, 0,
        "Incorrecty float format\nLine 1 of the file is not a row of numbers: 10 MHz OCXO vs H-maser, "
        "2024-05-01\nIf it is a header line, give the number of header lines to skip",
        1, {}, nullptr },
    // A byte-order mark is neither a header line nor part of the first value or header.
    { "byte_order_mark.dat", '.', {}, '.', 1, { { 1.5 }, { 2.5 }, { 3.5 } }, 4, nullptr, 1, { 1.5, 2.5, 3.5 },
        nullptr },
    { "byte_order_mark_header.dat", '.', { "Frequency" }, '.', 1, { { 1.5 }, { 2.5 } }, 3, nullptr, 1, { 1.5, 2.5 },
        nullptr },
    // A last header line ",5" converts with ","; the scan goes on with it.
    { "header_comma_five.dat", ',', { "Header", ",5" }, ',', 1, { { 0.5 } }, 2, nullptr, 1, {}, nullptr },
};

} // namespace

std::span<const FileCase> dataFileCases()
{
    return kFileCases;
}
