#include "workspace/exact_scaling.h"

#include "common/named_vector.h"
#include "common/progress_throttle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A square under 2^-1022 loses digits, under 2^-1075 it is 0: a sum of such
// terms is far below this.
constexpr double kSmallestSafeSum = 0x1p-600;

} // namespace

bool squaresLeftTheRange(double sumOfSquares)
{
    return sumOfSquares == std::numeric_limits<double>::infinity() || sumOfSquares < kSmallestSafeSum;
}

bool sumLeftTheRange(double sum)
{
    return std::isinf(sum);
}

int magnitudeExponent(std::span<const double> x, double offset)
{
    double largest = 0.0;
    for (const double v : x)
        largest = std::max(largest, std::abs(v - offset));
    return largest > 0.0 && std::isfinite(largest) ? std::ilogb(largest) : 0;
}

int termMagnitudeExponent(std::span<const double> x, std::size_t interiorSpan, std::size_t endSpan)
{
    double largest = 0.0;
    std::size_t begin = 0; // of the stretch being read
    for (std::size_t k = 0; k <= x.size(); ++k) {
        if (k < x.size() && !std::isnan(x[k]))
            continue;
        const bool atAnEnd = begin == 0 || k == x.size();
        if (k > begin && k - begin >= (atAnEnd ? endSpan : interiorSpan))
            for (std::size_t i = begin; i < k; ++i)
                largest = std::max(largest, std::abs(x[i]));
        begin = k + 1;
    }
    return largest > 0.0 && std::isfinite(largest) ? std::ilogb(largest) : 0;
}

int spreadExponent(std::span<const double> x, double offset)
{
    double largest = 0.0;
    double largestHalf = 0.0;
    for (const double v : x) {
        largest = std::max(largest, std::abs(v - offset));
        largestHalf = std::max(largestHalf, std::abs(0.5 * v - 0.5 * offset));
    }
    if (std::isfinite(largest))
        return largest > 0.0 ? std::ilogb(largest) : 0;
    return std::isfinite(largestHalf) && std::isfinite(offset) ? std::ilogb(largestHalf) + 1 : 0;
}

std::vector<double> scaledCopy(std::span<const double> y, int shift, ProgressThrottle& throttle)
{
    std::vector<double> scaled = reserveValues("scaled y", y.size());
    SeriesPass { throttle, 0, 0 }.forEachBlock(y.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k)
            scaled.push_back(std::ldexp(y[k], shift));
    });
    return scaled;
}
