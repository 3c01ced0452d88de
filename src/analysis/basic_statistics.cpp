#include "analysis/basic_statistics.h"

#include <cmath>
#include <limits>

double mean(std::span<const double> values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

double sampleStandardDeviation(std::span<const double> values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    if (values.size() == 1)
        return 0.0;
    // Two passes: the deviations from the mean are summed, not the raw squares,
    // so a large offset does not cancel the digits of a small spread.
    const double mu = mean(values);
    double sum = 0.0;
    for (double v : values)
        sum += (v - mu) * (v - mu);
    return std::sqrt(sum / static_cast<double>(values.size() - 1));
}
