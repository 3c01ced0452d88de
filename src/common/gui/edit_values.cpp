#include "common/gui/edit_values.h"

#include "import/data_fields.h"

#include <QLineEdit>

#include <charconv>
#include <string>

namespace {

std::string trimmedText(const QLineEdit* edit)
{
    return edit->text().trimmed().toStdString();
}

} // namespace

double floatFromEdit(const QLineEdit* edit, char decimalSeparator)
{
    const std::string text = trimmedText(edit);
    double value = 0.0;
    if (!convertField(text, decimalSeparator, value))
        throw ConversionError("'" + edit->text().toStdString() + "' is not a valid floating point value");
    return value;
}

int integerFromEdit(const QLineEdit* edit)
{
    const std::string text = trimmedText(edit);
    // from_chars takes a minus sign but no plus sign.
    const std::size_t start = text.starts_with('+') && text.size() > 1 && text[1] != '-' ? 1 : 0;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + start, end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        throw ConversionError("'" + edit->text().toStdString() + "' is not a valid integer value");
    return value;
}
