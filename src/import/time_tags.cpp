#include "import/time_tags.h"

#include "analysis/basic_statistics.h"
#include "common/c_format.h"
#include "common/large_memory.h"
#include "import/data_fields.h"
#include "import/data_file_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double kSecondsPerDay = 86400.0;

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An MJD written as digits, a separator and digits: the day and the fraction
// converted apart, each exactly to the last digit a double holds.
bool parseSplitDate(std::string_view field, char decimalSeparator, TimeTag& tag)
{
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    const std::size_t separator = field.find(decimalSeparator);
    const std::string_view whole = field.substr(0, separator);
    const std::string_view fraction
        = separator == std::string_view::npos ? std::string_view() : field.substr(separator + 1);
    if (!allDigits(whole) || (separator != std::string_view::npos && !fraction.empty() && !allDigits(fraction)))
        return false;
    const auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), tag.day);
    if (ec != std::errc() || end != whole.data() + whole.size())
        return false;
    tag.fraction = 0.0;
    if (!fraction.empty()) {
        const std::string pointed = "0." + std::string(fraction);
        std::from_chars(pointed.data(), pointed.data() + pointed.size(), tag.fraction);
    }
    return true;
}

std::int64_t lineOf(std::int64_t row, std::int64_t headerLineCount)
{
    return headerLineCount + row;
}

} // namespace

bool parseTimeTag(std::string_view field, TimeUnit unit, char decimalSeparator, TimeTag& tag)
{
    if (unit == TimeUnit::Mjd && parseSplitDate(field, decimalSeparator, tag))
        return true;
    double value = 0.0;
    if (!convertField(field, decimalSeparator, value) || !std::isfinite(value))
        return false;
    if (unit == TimeUnit::Seconds) {
        tag = { 0, value };
        return true;
    }
    // An MJD in exponent notation or with a sign: as exact as the double is.
    if (std::abs(value) > 1e15)
        return false;
    const double day = std::floor(value);
    tag = { static_cast<std::int64_t>(day), value - day };
    return true;
}

double secondsBetween(const TimeTag& origin, const TimeTag& tag, TimeUnit unit)
{
    if (unit == TimeUnit::Seconds)
        return tag.fraction - origin.fraction;
    return static_cast<double>(tag.day - origin.day) * kSecondsPerDay
        + (tag.fraction - origin.fraction) * kSecondsPerDay;
}

TimeTagPlacement placeAtTimeTags(std::span<const double> values, std::span<const double> seconds, const ValueRows& rows,
    std::int64_t headerLineCount, std::int64_t maxLength)
{
    TimeTagPlacement placement;
    const std::size_t n = std::min(values.size(), seconds.size());
    if (n < 2) {
        placement.error = "Time tags: at least two rows with a time tag are needed to find the sampling period";
        return placement;
    }
    const auto spacingBefore = [&](std::size_t i) { return seconds[i] - seconds[i - 1]; };
    const auto named = [&](std::size_t i) {
        const std::int64_t row = rows.rowOf(i);
        return cformat("Time tags: row %lld (line %lld of the file) comes %g s after the row before it",
            static_cast<long long>(row), static_cast<long long>(lineOf(row, headerLineCount)), spacingBefore(i));
    };

    std::vector<double> spacings(n - 1);
    for (std::size_t i = 1; i < n; ++i) {
        // "not greater" also catches a NaN spacing.
        if (!(spacingBefore(i) > 0.0)) {
            placement.error = named(i) + "; the tags must increase";
            return placement;
        }
        spacings[i - 1] = spacingBefore(i);
    }
    const double tau0 = medianInPlace(spacings);
    spacings = {};

    // The length with the gaps, before any of it is allocated.
    std::int64_t length = 1;
    for (std::size_t i = 1; i < n; ++i) {
        const double periods = spacingBefore(i) / tau0;
        if (periods > static_cast<double>(maxLength)) {
            length = std::numeric_limits<std::int64_t>::max();
            break;
        }
        const double k = std::round(periods);
        if (k < 1.0 || std::abs(spacingBefore(i) - k * tau0) > kSpacingTolerance * tau0) {
            placement.error = named(i)
                + cformat(", which is not a whole multiple of the sampling period %g s (within %g %%)", tau0,
                    kSpacingTolerance * 100.0);
            return placement;
        }
        length += static_cast<std::int64_t>(k);
    }
    if (length > maxLength) {
        placement.error = cformat("Time tags: the missing epochs would make the series longer than %lld samples",
            static_cast<long long>(maxLength));
        return placement;
    }
    const auto bytes = static_cast<std::uintmax_t>(length) * sizeof(double);
    if (const std::uintmax_t available = availableMemoryBytes(); bytes > available) {
        placement.error = notEnoughMemoryText(bytes, available);
        return placement;
    }

    placement.values.reserve(static_cast<std::size_t>(length));
    placement.values.push_back(values[0]);
    for (std::size_t i = 1; i < n; ++i) {
        const auto k = static_cast<std::int64_t>(std::round(spacingBefore(i) / tau0));
        placement.values.insert(
            placement.values.end(), static_cast<std::size_t>(k - 1), std::numeric_limits<double>::quiet_NaN());
        placement.values.push_back(values[i]);
    }
    placement.tau0 = tau0;
    return placement;
}

std::string timeTagNotANumberText(std::string_view field, std::int64_t row, std::int64_t line)
{
    return cformat("Time tags: row %lld (line %lld of the file) holds '%.*s' in the time column, which is not a "
                   "number of seconds or MJD days",
        static_cast<long long>(row), static_cast<long long>(line), static_cast<int>(field.size()), field.data());
}
