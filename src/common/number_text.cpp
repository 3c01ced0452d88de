#include "common/number_text.h"

#include "common/c_locale.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// `text` uses "." as its point and holds nothing from_chars would refuse.
// from_chars reports magnitudes beyond a double without a value; strtod gives
// ±infinity, ±0 or a subnormal for them, which is what the field means; in the
// "C" locale, as the field is read with "." whatever the process locale.
bool parseWithPoint(const char* begin, const char* end, double& value)
{
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ptr != end)
        return false;
    if (ec == std::errc())
        return true;
    if (ec != std::errc::result_out_of_range)
        return false;
    const std::string terminated(begin, end);
    value = strtod_l(terminated.c_str(), nullptr, cLocale());
    return true;
}

} // namespace

bool convertField(std::string_view field, char decimalSeparator, double& value)
{
    const char* const begin = field.data();
    const char* const end = begin + field.size();
    // from_chars reads the same notation once "+", "inf", "nan" and a second
    // sign are kept from it: it starts with a digit or the separator.
    const char* p = begin;
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    if (p == end || !(isDigit(*p) || *p == decimalSeparator))
        return false;
    const std::string_view number = withoutLeadingPlus(field);
    if (decimalSeparator == '.')
        return parseWithPoint(number.data(), end, value);

    // Another separator: convert a copy with "." in its place; a "." in the
    // field is then no number.
    constexpr std::size_t kShortField = 64;
    const std::size_t length = number.size();
    char shortCopy[kShortField];
    std::string longCopy;
    char* copy = shortCopy;
    if (length > kShortField) {
        longCopy.resize(length);
        copy = longCopy.data();
    }
    for (std::size_t k = 0; k < length; ++k) {
        const char c = number[k];
        if (c == '.')
            return false;
        copy[k] = c == decimalSeparator ? '.' : c;
    }
    return parseWithPoint(copy, copy + length, value);
}
