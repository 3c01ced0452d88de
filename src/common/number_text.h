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
