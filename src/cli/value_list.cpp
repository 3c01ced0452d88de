#include "cli/value_list.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string_view>

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\v\f");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\v\f");
    return text.substr(first, last - first + 1);
}

} // namespace

std::vector<double> readValueList(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw InputError("cannot open '" + path + "'");
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw InputError("cannot read '" + path + "'");

    std::vector<double> values;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < content.size();) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        ++lineNumber;
        const std::string_view field = trimmed(std::string_view(content).substr(start, end - start));
        start = end + 1;
        if (field.empty())
            continue;
        double value = 0.0;
        const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (ec != std::errc() || ptr != field.data() + field.size())
            throw InputError(path + ":" + std::to_string(lineNumber) + ": '" + std::string(field)
                             + "' is not a number");
        values.push_back(value);
    }
    return values;
}
