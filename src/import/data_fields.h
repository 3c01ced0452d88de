#pragma once

#include <string_view>

// The fields of a data-file line and the two tests a field goes through.
//
// In a blank-separated file fields are separated by runs of blanks, tabs,
// carriage returns and line feeds. In a CSV file one ',' or ';' ends a field,
// so "1;;3" holds an empty second field, and the blanks around a field are
// not part of it; a line of blanks holds no field either way.

// The field separator of a blank-separated file; ',' and ';' are the others.
inline constexpr char kBlankSeparated = ' ';

// Walks the fields of one line, left to right, without copying them.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view line, char fieldSeparator = kBlankSeparated)
        : line_(line)
        , fieldSeparator_(fieldSeparator)
    {
    }

    // The next field, or false when the line has no more.
    bool next(std::string_view& field);

private:
    bool nextSeparated(std::string_view& field);

    std::string_view line_;
    char fieldSeparator_;
    std::size_t position_ = 0;
};

// The first field of a line; empty for a blank line.
std::string_view firstField(std::string_view line, char fieldSeparator = kBlankSeparated);

// Number of fields of a line.
int countFields(std::string_view line, char fieldSeparator = kBlankSeparated);

// Whether the field is "nan" in any case, with an optional sign ("NaN",
// "-nan"): a logger's mark of a missing sample, read as a gap.
bool isNanField(std::string_view field);

// Whether `line` is a row of gaps and numbers that begins with a gap: its first
// field is a "nan" and every field is a "nan", begins with a number, or (in a
// CSV row, where the "nan" is followed by ',' or ';') is empty. Such a row is
// data, never a header line: "NaN readings follow" is not one.
bool isGapRow(std::string_view line);

// `line` without the UTF-8 byte-order mark (EF BB BF) it may begin with; a
// file's first line is read through this, so that the mark is neither part
// of a header line nor in front of the first value.
std::string_view withoutByteOrderMark(std::string_view line);

// Whether the field begins with a decimal number the way printf writes one: an
// optional sign, then digits with at most one "." among them (always the point,
// whatever the decimal separator in force). Characters after the number do not
// matter, so "12abc" and "1,5" pass while "abc", "-" and "." do not. This test
// tells data lines from header lines and picks the lines the read converts.
bool beginsWithNumber(std::string_view field);

// What a line gives the read: no such field, a first field that does not begin
// with a number (the line gives no value), a field converted by convertField
// (common/number_text.h), or
// a field that does not convert (a conversion error).
enum class FieldValue { Missing, NotANumber, Converted, NotConvertible };

// Finds and converts the first field of `line` in one pass in the common case;
// the same outcome as firstField, beginsWithNumber and convertField in turn.
FieldValue convertFirstField(std::string_view line, char decimalSeparator, double& value);
