#include "import/data_fields.h"

#include "common/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <system_error>

namespace {

constexpr std::array<bool, 256> kSeparators = [] {
    std::array<bool, 256> table {};
    for (const unsigned char c : { ' ', '\t', '\r', '\n' })
        table[c] = true;
    return table;
}();

bool isSeparator(char c)
{
    return kSeparators[static_cast<unsigned char>(c)];
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The common case of convertFirstField in one pass over the field that starts
// at `p`: a field such as -1.25e-11 (or -1,25e-11) that ends at a separator or
// the end of the line, begins with a number and converts. False sends every
// other field the long way.
bool quickConversion(const char* p, const char* end, char decimalSeparator, double& value)
{
    const char* const unsigned_ = *p == '-' ? p + 1 : p;
    if (unsigned_ == end)
        return false;
    if (decimalSeparator == '.') {
        if (!isDigit(*unsigned_) && *unsigned_ != '.')
            return false;
        const auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::general);
        return ec == std::errc() && (ptr == end || isSeparator(*ptr));
    }
    // A comma: a copy of the start of the line with its first comma made a ".";
    // the number from_chars reads there must end the field and hold no "." of
    // its own. The first-field test knows only the point, so the field must
    // begin with a digit.
    if (decimalSeparator != ',' || !isDigit(*unsigned_))
        return false;
    constexpr std::size_t kShortField = 64;
    char copy[kShortField];
    const auto rest = static_cast<std::size_t>(end - p);
    const std::size_t available = std::min(rest, kShortField);
    std::memcpy(copy, p, available);
    if (void* const comma = std::memchr(copy, ',', available))
        *static_cast<char*>(comma) = '.';
    const auto [ptr, ec] = std::from_chars(copy, copy + available, value, std::chars_format::general);
    if (ec != std::errc())
        return false;
    const auto length = static_cast<std::size_t>(ptr - copy);
    const bool endsField = length < available ? isSeparator(copy[length]) : available == rest;
    return endsField && std::memchr(p, '.', length) == nullptr;
}

} // namespace

bool FieldCursor::next(std::string_view& field)
{
    if (fieldSeparator_ != kBlankSeparated)
        return nextSeparated(field);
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

bool FieldCursor::nextSeparated(std::string_view& field)
{
    const std::size_t size = line_.size();
    if (position_ == 0 && std::all_of(line_.begin(), line_.end(), isSeparator))
        position_ = size + 1;
    if (position_ > size)
        return false;
    std::size_t start = position_;
    const std::size_t found = line_.find(fieldSeparator_, start);
    std::size_t end = found == std::string_view::npos ? size : found;
    position_ = end + 1;
    while (start < end && isSeparator(line_[start]))
        ++start;
    while (end > start && isSeparator(line_[end - 1]))
        --end;
    field = line_.substr(start, end - start);
    return true;
}

std::string_view firstField(std::string_view line, char fieldSeparator)
{
    FieldCursor cursor(line, fieldSeparator);
    std::string_view field;
    return cursor.next(field) ? field : std::string_view();
}

int countFields(std::string_view line, char fieldSeparator)
{
    FieldCursor cursor(line, fieldSeparator);
    std::string_view field;
    int count = 0;
    while (cursor.next(field))
        ++count;
    return count;
}

bool isNanField(std::string_view field)
{
    if (!field.empty() && (field.front() == '+' || field.front() == '-'))
        field.remove_prefix(1);
    return field.size() == 3 && (field[0] | 0x20) == 'n' && (field[1] | 0x20) == 'a' && (field[2] | 0x20) == 'n';
}

bool isGapRow(std::string_view line)
{
    std::string_view first = firstField(line);
    if (!first.empty() && (first.front() == '+' || first.front() == '-'))
        first.remove_prefix(1);
    if (first.size() < 3 || !isNanField(first.substr(0, 3)))
        return false;
    char fieldSeparator = kBlankSeparated;
    if (first.size() > 3) {
        fieldSeparator = first[3];
        if (fieldSeparator != ',' && fieldSeparator != ';')
            return false;
    }
    FieldCursor cursor(line, fieldSeparator);
    std::string_view field;
    while (cursor.next(field))
        if (!isNanField(field) && !beginsWithNumber(field) && !(field.empty() && fieldSeparator != kBlankSeparated))
            return false;
    return true;
}

std::string_view withoutByteOrderMark(std::string_view line)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (line.starts_with(kByteOrderMark))
        line.remove_prefix(kByteOrderMark.size());
    return line;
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

FieldValue convertFirstField(std::string_view line, char decimalSeparator, double& value)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p != end && isSeparator(*p))
        ++p;
    if (p == end)
        return FieldValue::Missing;
    if (quickConversion(p, end, decimalSeparator, value))
        return FieldValue::Converted;

    const char* fieldEnd = p;
    while (fieldEnd != end && !isSeparator(*fieldEnd))
        ++fieldEnd;
    const std::string_view field(p, static_cast<std::size_t>(fieldEnd - p));
    if (!beginsWithNumber(field))
        return FieldValue::NotANumber;
    return convertField(field, decimalSeparator, value) ? FieldValue::Converted : FieldValue::NotConvertible;
}
