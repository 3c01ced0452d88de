#pragma once

#include <string_view>

// A number's text without its one leading "+", for std::from_chars, which reads
// a leading "-" but no "+". A "+" before a "-" stays, so that "+-1" remains no
// number.
constexpr std::string_view withoutLeadingPlus(std::string_view text)
{
    if (text.starts_with('+') && !text.substr(1).starts_with('-'))
        text.remove_prefix(1);
    return text;
}

// Strict conversion of a whole field (of a data file, or an edit box's text)
// written with `decimalSeparator`: an
// optional sign, digits with at most one separator among them (at least one
// digit), an optional exponent ("E" or "e", an optional sign, digits), and
// nothing else. Thousands separators, "inf", "nan" and hexadecimal numbers are
// refused. Independent of the process locale. Magnitudes beyond the range of a
// double give ±infinity or ±0 (or a subnormal), as strtod gives them.
bool convertField(std::string_view field, char decimalSeparator, double& value);
