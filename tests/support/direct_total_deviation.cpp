#include "support/direct_total_deviation.h"

#include <cmath>
#include <limits>
#include <utility>

// A gap adds 0 to the phase and 1 to a count G integrated the same way; G,
// reflected like the phase, rises by the number of gaps (with the
// reflection's repeats) between two extended indices, so a term touches a gap
// exactly when G*_{i+m} − G*_{i−m} > 0.
DirectTotalDeviation directTotalDeviation(const std::vector<double>& y, long m, double tau0)
{
    const long Nx = static_cast<long>(y.size()) + 1;
    std::vector<double> x(static_cast<std::size_t>(Nx) + 1, 0.0); // x[1] … x[Nx]
    std::vector<double> G(static_cast<std::size_t>(Nx) + 1, 0.0);
    for (long k = 1; k < Nx; ++k) {
        const double v = y[static_cast<std::size_t>(k - 1)];
        x[static_cast<std::size_t>(k + 1)] = x[static_cast<std::size_t>(k)] + (std::isnan(v) ? 0.0 : v * tau0);
        G[static_cast<std::size_t>(k + 1)] = G[static_cast<std::size_t>(k)] + (std::isnan(v) ? 1.0 : 0.0);
    }
    // The extended series x*_i for i = 3 − Nx … 2 Nx − 2, stored from index 0.
    const long first = 3 - Nx;
    std::vector<double> xs, Gs;
    for (long i = first; i <= 2 * Nx - 2; ++i) {
        for (auto [series, extended] : { std::pair { &x, &xs }, std::pair { &G, &Gs } }) {
            const std::vector<double>& s = *series;
            double value;
            if (i < 1) {
                const long j = 1 - i;
                value = 2.0 * s[1] - s[static_cast<std::size_t>(1 + j)];
            } else if (i > Nx) {
                const long j = i - Nx;
                value = 2.0 * s[static_cast<std::size_t>(Nx)] - s[static_cast<std::size_t>(Nx - j)];
            } else {
                value = s[static_cast<std::size_t>(i)];
            }
            extended->push_back(value);
        }
    }
    const auto at = [first](const std::vector<double>& s, long i) { return s[static_cast<std::size_t>(i - first)]; };
    double sum = 0.0;
    std::size_t count = 0;
    for (long i = 2; i <= Nx - 1; ++i) {
        if (at(Gs, i + m) - at(Gs, i - m) > 0.0)
            continue;
        const double d = at(xs, i - m) - 2.0 * at(xs, i) + at(xs, i + m);
        sum += d * d;
        ++count;
    }
    if (count == 0)
        return { std::numeric_limits<double>::quiet_NaN(), 0 };
    const double tau = static_cast<double>(m) * tau0;
    return { std::sqrt(sum / (2.0 * tau * tau * static_cast<double>(count))), count };
}
