#include "common/gui/edit_values.h"

#include "common/number_text.h"

#include <QLineEdit>

#include <charconv>
#include <string>
#include <string_view>

namespace {

std::string trimmedText(const QLineEdit* edit)
{
    return edit->text().trimmed().toStdString();
}

} // namespace

double floatFromEdit(const QLineEdit* edit, char decimalSeparator)
{
    const std::string text = trimmedText(edit);
    const char otherSeparator = decimalSeparator == ',' ? '.' : ',';
    double value = 0.0;
    if (!convertField(text, decimalSeparator, value) && !convertField(text, otherSeparator, value))
        throw ConversionError("'" + edit->text().toStdString() + "' is not a valid floating point value");
    return value;
}

int integerFromEdit(const QLineEdit* edit)
{
    const std::string text = trimmedText(edit);
    const std::string_view digits = withoutLeadingPlus(text);
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || ec != std::errc() || ptr != end)
        throw ConversionError("'" + edit->text().toStdString() + "' is not a valid integer value");
    return value;
}
