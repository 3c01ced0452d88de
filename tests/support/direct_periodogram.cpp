/*
 * Computes each coefficient in its own pass over the samples with their mean removed, so the cost
 * grows as N times highestK.
 */
#include "support/direct_periodogram.h"

#include <cmath>
#include <numbers>
#include <numeric>

std::vector<double> directLogPeriodogram(const std::vector<double>& x, std::size_t highestK)
{
    const std::size_t N = x.size();
    const double mx = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(N);
    std::vector<double> lP;
    lP.reserve(highestK);
    for (std::size_t k = 1; k <= highestK; ++k) {
        double re = 0.0, im = 0.0;
        for (std::size_t j = 0; j < N; ++j) {
            // Reducing j * k modulo N keeps the angle within one turn, where cos and sin stay
            // accurate: for N = 8, j = 3, k = 5, the product 15 becomes 7.
            const double angle = -2.0 * std::numbers::pi * static_cast<double>(j * k % N) / static_cast<double>(N);
            re += (x[j] - mx) * std::cos(angle);
            im += (x[j] - mx) * std::sin(angle);
        }
        re /= static_cast<double>(N);
        im /= static_cast<double>(N);
        lP.push_back(std::log(re * re + im * im));
    }
    return lP;
}
