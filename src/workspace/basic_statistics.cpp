#include "workspace/basic_statistics.h"

#include "workspace/exact_scaling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Σ term(x) over the values that are not gaps, and how many they are. The
// running sum is a local of each block, which the compiler keeps in a
// register; the order of the additions is the plain loop's.
template <typename Term>
std::pair<double, std::size_t> sumOverValid(std::span<const double> values, const SeriesPass& pass, Term term)
{
    double sum = 0.0;
    std::size_t valid = 0;
    pass.forEachBlock(values.size(), [&](std::size_t begin, std::size_t end) {
        double s = sum;
        std::size_t c = valid;
        for (std::size_t i = begin; i < end; ++i)
            if (!std::isnan(values[i])) {
                s += term(values[i]);
                ++c;
            }
        sum = s;
        valid = c;
    });
    return { sum, valid };
}

} // namespace

double mean(std::span<const double> values)
{
    ProgressThrottle quiet(noProgress());
    return mean(values, { quiet });
}

double mean(std::span<const double> values, const SeriesPass& pass)
{
    // A sum that left the range of double (a thousand values near 1e307) is
    // summed again over the values scaled by 2^−e and its mean scaled back by
    // 2^e (see exact_scaling.h); any other mean is the plain loop's to the
    // last bit.
    std::size_t count = 0;
    const auto sumOf = [&](double scale) {
        const auto [sum, valid] = sumOverValid(values, pass, [scale](double x) { return x * scale; });
        count = valid;
        return sum;
    };
    const double sum = sumOf(1.0);
    if (count == 0)
        return std::numeric_limits<double>::quiet_NaN();
    const double n = static_cast<double>(count);
    if (!sumLeftTheRange(sum))
        return sum / n;
    // Zero when a value is infinite itself: then so is the mean.
    const int e = magnitudeExponent(values);
    if (e == 0)
        return sum / n;
    return std::ldexp(sumOf(std::ldexp(1.0, -e)) / n, e);
}

double sampleStandardDeviation(std::span<const double> values)
{
    ProgressThrottle quiet(noProgress());
    return sampleStandardDeviation(values, mean(values), { quiet });
}

double sampleStandardDeviation(std::span<const double> values, double mu, const SeriesPass& pass)
{
    // The deviations from the mean are summed, not the raw squares, so a large
    // offset does not cancel the digits of a small spread. Deviations near the
    // limits of double are summed scaled by 2^−e (see exact_scaling.h), each
    // value and the mean scaled before their difference, which may itself
    // exceed the range (values near ±1.7e308 about a mean far from 0); where
    // the difference stays in range that is (x − mu) · 2^−e exactly. The same
    // pass counts the values that are not gaps.
    std::size_t count = 0;
    const auto sumOfSquares = [&](double scale) {
        const double m = mu * scale;
        const auto [sum, valid] = sumOverValid(values, pass, [scale, m](double x) {
            const double d = x * scale - m;
            return d * d;
        });
        count = valid;
        return sum;
    };
    const double sum = sumOfSquares(1.0);
    if (count == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (count == 1)
        return 0.0;
    const double n1 = static_cast<double>(count - 1);
    if (!squaresLeftTheRange(sum))
        return std::sqrt(sum / n1);
    // 2^−e is a double for every e of a normal number.
    const int e = std::max(spreadExponent(values, mu), -1022);
    return std::ldexp(std::sqrt(sumOfSquares(std::ldexp(1.0, -e)) / n1), e);
}

double medianInPlace(std::vector<double>& values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const std::size_t half = values.size() / 2;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(half);
    std::nth_element(values.begin(), middle, values.end());
    const double upper = *middle;
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), middle);
    return lower + 0.5 * (upper - lower);
}
