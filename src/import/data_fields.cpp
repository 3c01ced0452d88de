#include "import/data_fields.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <system_error>

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* skipDigits(const char* p, const char* end)
{
    while (p != end && isDigit(*p))
        ++p;
    return p;
}

// The "C" locale for the rare fallback through strtod_l below.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// `text` uses "." as its point and holds nothing from_chars would refuse.
// from_chars reports magnitudes beyond a double without a value; strtod gives
// ±infinity, ±0 or a subnormal for them, which is what the field means.
bool parseWithPoint(const char* begin, const char* end, double& value)
{
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec == std::errc() && ptr == end)
        return true;
    if (ec != std::errc::result_out_of_range)
        return false;
    const std::string terminated(begin, end);
    value = strtod_l(terminated.c_str(), nullptr, cLocale());
    return true;
}

} // namespace

bool FieldCursor::next(std::string_view& field)
{
    const std::size_t size = line_.size();
    std::size_t p = position_;
    while (p < size && isSeparator(line_[p]))
        ++p;
    if (p == size) {
        position_ = p;
        return false;
    }
    const std::size_t start = p;
    while (p < size && !isSeparator(line_[p]))
        ++p;
    field = line_.substr(start, p - start);
    position_ = p;
    return true;
}

std::string_view firstField(std::string_view line)
{
    FieldCursor cursor(line);
    std::string_view field;
    return cursor.next(field) ? field : std::string_view();
}

int countFields(std::string_view line)
{
    FieldCursor cursor(line);
    std::string_view field;
    int count = 0;
    while (cursor.next(field))
        ++count;
    return count;
}

bool beginsWithNumber(std::string_view field)
{
    const char* p = field.data();
    const char* const end = p + field.size();
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    if (p != end && isDigit(*p))
        return true;
    return p != end && *p == '.' && p + 1 != end && isDigit(p[1]);
}

bool convertField(std::string_view field, char decimalSeparator, double& value)
{
    const char* const begin = field.data();
    const char* const end = begin + field.size();
    const char* p = begin;
    const bool plus = p != end && *p == '+';
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    const char* const digitsBegin = p;
    p = skipDigits(p, end);
    std::ptrdiff_t digits = p - digitsBegin;
    const char* separator = nullptr;
    if (p != end && *p == decimalSeparator) {
        separator = p;
        const char* const fraction = p + 1;
        p = skipDigits(fraction, end);
        digits += p - fraction;
    }
    if (digits == 0)
        return false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        const char* const exponent = p;
        p = skipDigits(p, end);
        if (p == exponent)
            return false;
    }
    if (p != end)
        return false;

    // from_chars takes no "+" and only "." as its point.
    const char* const number = plus ? begin + 1 : begin;
    if (separator == nullptr || decimalSeparator == '.')
        return parseWithPoint(number, end, value);
    constexpr std::size_t kShortField = 64;
    const auto length = static_cast<std::size_t>(end - number);
    const auto separatorAt = static_cast<std::size_t>(separator - number);
    if (length <= kShortField) {
        char buffer[kShortField];
        std::copy(number, end, buffer);
        buffer[separatorAt] = '.';
        return parseWithPoint(buffer, buffer + length, value);
    }
    std::string copy(number, end);
    copy[separatorAt] = '.';
    return parseWithPoint(copy.data(), copy.data() + copy.size(), value);
}
