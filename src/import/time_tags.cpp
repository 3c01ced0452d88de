#include "import/time_tags.h"

#include "common/c_format.h"
#include "common/large_memory.h"
#include "common/number_text.h"
#include "import/data_fields.h"
#include "import/data_file_texts.h"
#include "workspace/basic_statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// The largest MJD day read: a double holds every whole day up to it with a
// fraction of a day to spare, and two such days are apart by far less than an
// int64 holds.
constexpr std::int64_t kMaxMjdDay = 1000000000000000;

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
    if (ec != std::errc() || end != whole.data() + whole.size() || tag.day > kMaxMjdDay)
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
    if (std::abs(value) > static_cast<double>(kMaxMjdDay))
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
    const auto rowAndLine = [&](std::size_t i) {
        const std::int64_t row = rows.rowOf(i);
        return std::pair { static_cast<long long>(row), static_cast<long long>(lineOf(row, headerLineCount)) };
    };
    const auto named = [&](std::size_t i) {
        const auto [row, line] = rowAndLine(i);
        return cformat("Time tags: row %lld (line %lld of the file) comes %g s after the row before it", row, line,
            spacingBefore(i));
    };
    const auto tooLong = [&](std::size_t i) {
        const auto [row, line] = rowAndLine(i);
        return cformat("Time tags: the missing epochs would make the series longer than %lld samples (row %lld, line "
                       "%lld of the file, comes %g s after the row before it)",
            static_cast<long long>(maxLength), row, line, spacingBefore(i));
    };
    const auto notMultiple = [&](std::size_t i, double period) {
        return named(i)
            + cformat(", which is not a whole multiple of the sampling period %g s (within %g %%)", period,
                kSpacingTolerance * 100.0);
    };

    std::vector<double> spacings(n - 1);
    for (std::size_t i = 1; i < n; ++i) {
        const double spacing = spacingBefore(i);
        // "not greater" also catches a NaN spacing.
        if (!(spacing > 0.0)) {
            placement.error = named(i) + "; the tags must increase";
            return placement;
        }
        // Tags near ±1.8e308 s are numbers, their difference is not.
        if (!std::isfinite(spacing)) {
            placement.error = named(i) + ", farther than a number of seconds can hold";
            return placement;
        }
        // Below the smallest normal double, a period has fewer digits than
        // the tags and its reciprocal (a frequency) overflows.
        if (spacing < std::numeric_limits<double>::min()) {
            placement.error = named(i)
                + cformat(", closer than the shortest sampling period Kestra holds (%g s)",
                    std::numeric_limits<double>::min());
            return placement;
        }
        spacings[i - 1] = spacing;
    }
    const double median = medianInPlace(spacings);
    spacings = {};

    // The median tells a single step (under 1.5 periods, within the tolerance
    // of the median) from a longer spacing. The mean of the single steps then
    // counts the periods of each longer spacing: tags written with a few
    // decimals make the median one quantum off (10 s written with 8 decimals
    // of a day are 9.999936 s or 10.00080 s apart), which would miscount a hole
    // of 1e5 periods.
    const double longSpacing = 1.5 * median;
    double singleSum = 0.0;
    std::int64_t singles = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double spacing = spacingBefore(i);
        if (spacing >= longSpacing)
            continue;
        if (std::abs(spacing - median) > kSpacingTolerance * median) {
            placement.error = notMultiple(i, median);
            return placement;
        }
        singleSum += spacing;
        ++singles;
    }

    // The periods of the whole record at a period `tau`: one for each single
    // step, round(spacing / tau) for a longer one; false (and the refusal set)
    // when a longer spacing is not near a whole multiple of `tau` or the series
    // would be too long.
    const auto periodsAt = [&](double tau, std::int64_t& periods) {
        periods = singles;
        for (std::size_t i = 1; i < n; ++i) {
            const double spacing = spacingBefore(i);
            if (spacing < longSpacing)
                continue;
            const double ratio = spacing / tau;
            if (ratio > static_cast<double>(maxLength)) {
                placement.error = tooLong(i);
                return false;
            }
            const double k = std::round(ratio);
            if (std::abs(spacing - k * tau) > kSpacingTolerance * tau) {
                placement.error = notMultiple(i, tau);
                return false;
            }
            periods += static_cast<std::int64_t>(k);
            if (periods >= maxLength) {
                placement.error = tooLong(i);
                return false;
            }
        }
        return true;
    };

    // τ₀ is the span of the record over its periods, so that the quanta of
    // the tags cancel but at its two ends; the periods are counted again at
    // that τ₀ until the count no longer changes, so that the gaps are those
    // of the τ₀ proposed.
    // The lower median spacing is a single step (or refused above), so
    // `singles` is at least 1.
    const double span = seconds[n - 1] - seconds[0];
    double countingTau = singleSum / static_cast<double>(singles);
    std::int64_t periods = 0;
    if (!periodsAt(countingTau, periods))
        return placement;
    for (int round = 0; round < 4; ++round) {
        const double tau = span / static_cast<double>(periods);
        std::int64_t again = 0;
        if (!periodsAt(tau, again))
            return placement;
        countingTau = tau;
        if (again == periods)
            break;
        periods = again;
    }

    // The series with its gaps, refused before it is allocated when the memory
    // available cannot hold it.
    const auto bytes = static_cast<std::uintmax_t>(periods + 1) * sizeof(double);
    if (const std::uintmax_t available = availableMemoryBytes(); bytes > available) {
        placement.error = notEnoughMemoryText(bytes, available);
        return placement;
    }
    placement.values.reserve(static_cast<std::size_t>(periods + 1));
    placement.values.push_back(values[0]);
    for (std::size_t i = 1; i < n; ++i) {
        const double spacing = spacingBefore(i);
        const auto k
            = spacing < longSpacing ? std::int64_t { 1 } : static_cast<std::int64_t>(std::round(spacing / countingTau));
        placement.values.insert(
            placement.values.end(), static_cast<std::size_t>(k - 1), std::numeric_limits<double>::quiet_NaN());
        placement.values.push_back(values[i]);
    }
    placement.tau0 = span / static_cast<double>(periods);
    return placement;
}

std::string timeTagNotANumberText(std::string_view field, std::int64_t row, std::int64_t line)
{
    return cformat("Time tags: row %lld (line %lld of the file) holds '%.*s' in the time column, which is not a "
                   "number of seconds or MJD days",
        static_cast<long long>(row), static_cast<long long>(line), static_cast<int>(field.size()), field.data());
}
