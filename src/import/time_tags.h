#pragma once

#include "import/reader_limits.h"
#include "import/value_rows.h"
#include "workspace/time_unit.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Time tags of a data file: a column that says when each sample was taken, so
// that missing epochs become gaps instead of shifting every later sample.

// The longest series that missing epochs may make, gaps included, unless the
// largest series is raised (ReaderLimits::maxSamples).
inline constexpr std::int64_t kMaxSeriesLength = ReaderLimits::kDefaultMaxSamples;

// The largest deviation of a spacing from a whole multiple k·τ₀ that still
// counts as k sampling periods, as a fraction of τ₀ (not of k·τ₀: for k ≥ 5 a
// tenth of k·τ₀ would reach half-way to the next multiple).
inline constexpr double kSpacingTolerance = 0.1;

// A tag held as a whole day and the fraction of it apart, so that an MJD such
// as 60000.000011574 keeps its 1 s steps (a double holding the whole date
// keeps about 1e-6 s, but their differences would lose digits); in seconds,
// `day` is 0 and `fraction` holds the seconds.
struct TimeTag {
    std::int64_t day = 0;
    double fraction = 0.0;
};

// The tag in `field`, written with `decimalSeparator` as convertField reads a
// number; false when the field is no number, or an MJD beyond ±1e15 days.
bool parseTimeTag(std::string_view field, TimeUnit unit, char decimalSeparator, TimeTag& tag);

// Seconds from `origin` to `tag`.
double secondsBetween(const TimeTag& origin, const TimeTag& tag, TimeUnit unit);

// The series the time tags make.
struct TimeTagPlacement {
    std::vector<double> values; // the values at their epochs, NaN at each missing one
    double tau0 = 0.0; // the span of the tags over the sampling periods it holds, in seconds
    std::string error; // empty unless the tags were refused; then the text the user sees

    bool failed() const { return !error.empty(); }
};

// Places `values[i]`, tagged `seconds[i]` after the first tag, on the grid of
// the sampling period τ₀. A spacing under 1.5 times the median spacing is one
// period (within kSpacingTolerance of the median); a longer one is k periods
// (k ≥ 2, within kSpacingTolerance·τ₀) and puts k − 1 gaps between the two
// values. τ₀ is the span of the tags over the number of periods K they hold,
// τ₀ = (t[n−1] − t[0]) / K, so that tags written with few decimals (10 s in
// 8 decimals of a day, 0.86 ms quanta) still give 10 s to 1e-6 s; the k of
// each longer spacing are those of that τ₀. A spacing that is zero, negative,
// not finite, below the smallest normal double or not near a whole multiple,
// fewer than two values, or a series longer than `maxLength` is refused
// with a message that names the row (from `rows`) and its line in the file
// (after `headerLineCount` header lines); so is a series the memory available
// cannot hold, before it is allocated.
TimeTagPlacement placeAtTimeTags(std::span<const double> values, std::span<const double> seconds, const ValueRows& rows,
    std::int64_t headerLineCount, std::int64_t maxLength = kMaxSeriesLength);

// The refusal of a time column that is the column of the data.
inline constexpr const char* kTimeColumnIsDataColumn
    = "The time column must be another column than the column of the data";

// The refusal of a time-tag field that is no number (a date and time written
// as text, or a number with the other decimal separator).
std::string timeTagNotANumberText(std::string_view field, std::int64_t row, std::int64_t line);
