#include "support/confidence_reference.h"

#include "support/chi_square_reference.h"

#include <cmath>
#include <limits>

double referenceAdevEdf(int code, double m, double Nx)
{
    switch (code) {
    case -3: // White PM
        return (Nx - 2 * m) * (Nx + 1) / (2 * (Nx - m));
    case -2: // Flicker PM
        return std::exp(std::sqrt(std::log((Nx - 1) / (2 * m)) * std::log((2 * m + 1) * (Nx - 1) / 4)));
    case -1: // White FM
        return (3 * (Nx - 1) / (2 * m) - 2 * (Nx - 2) / Nx) * 4 * m * m / (4 * m * m + 5);
    case 0: // Flicker FM
        if (m == 1.0)
            return 2 * (Nx - 2) * (Nx - 2) / (2.3 * Nx - 4.9);
        return 5 * Nx * Nx / (4 * m * (Nx + 3 * m));
    case 1: // Random Walk FM
        return ((Nx - 1) * (Nx - 1) - 3 * m * (Nx - 1) + 4 * m * m) * (Nx - 2) / ((Nx - 3) * (Nx - 3) * m);
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

namespace {

// The x at which the chi-square distribution with df degrees of freedom has
// lower-tail probability p, to about 1e-13 relative.
double referenceChiSquareQuantile(double p, double df)
{
    double low = 0.0;
    double high = df + 10.0;
    while (chiSquareLowerTail(high, df) < p)
        high *= 2.0;
    for (int step = 0; step < 200 && high - low > 1e-14 * high; ++step) {
        const double middle = 0.5 * (low + high);
        (chiSquareLowerTail(middle, df) < p ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

} // namespace

AdevBounds referenceAdevBounds(double adev, double edf, double c)
{
    const double chiHigh = referenceChiSquareQuantile((1 + c) / 2, edf);
    const double chiLow = referenceChiSquareQuantile((1 - c) / 2, edf);
    return { adev * std::sqrt(edf / chiHigh), adev * std::sqrt(edf / chiLow) };
}
