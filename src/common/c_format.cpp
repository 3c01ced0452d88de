#include "common/c_format.h"

#include "common/c_locale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

std::string cformat(const char* format, ...)
{
    // The "C" locale is installed only on the calling thread, around this call:
    // the process-wide locale is never touched.
    const locale_t previous = uselocale(cLocale());
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    uselocale(previous);
    return text;
}

std::string significantFixedText(double value)
{
    const double magnitude = std::fabs(value);
    if (value == 0.0 || !std::isfinite(value))
        return cformat("%f", value);
    if (magnitude < 1e-3 || magnitude >= 1e7)
        return cformat("%.6e", value);
    // Seven significant digits from the first one: 6 decimals from 1 up, one
    // more for each decade below 1.
    const int firstDigit = static_cast<int>(std::floor(std::log10(magnitude)));
    return cformat("%.*f", std::max(6, 6 - firstDigit), value);
}

std::string shortestRoundTripText(double value)
{
    std::string text;
    for (int digits = 1; digits <= 17; ++digits) {
        text = cformat("%.*g", digits, value);
        double back = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
        if (!std::isfinite(value) || (error == std::errc() && back == value))
            break;
    }
    return text;
}
