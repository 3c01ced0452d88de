/*
 * Draws seeded normal samples and shapes them into the other two series, by a filter and by a
 * running sum, so one seed and length give all three the same underlying noise.
 */
#include "support/random_series.h"

#include <random>

std::vector<double> whiteNoise(std::size_t length, std::uint32_t seed)
{
    std::mt19937 engine(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<double> values(length);
    for (double& v : values)
        v = normal(engine);
    return values;
}

std::vector<double> flickerNoise(std::size_t length, std::uint32_t seed)
{
    const std::vector<double> white = whiteNoise(length, seed);
    std::vector<double> h(length);
    // Needs a length of at least 1. The weights run 1, 0.5, 0.375, 0.3125 and so on.
    h[0] = 1.0;
    for (std::size_t k = 1; k < length; ++k)
        h[k] = h[k - 1] * (static_cast<double>(k) - 0.5) / static_cast<double>(k);
    std::vector<double> values(length, 0.0);
    // Each value uses only noise up to its own index, at quadratic cost.
    for (std::size_t j = 0; j < length; ++j)
        for (std::size_t k = 0; k <= j; ++k)
            values[j] += h[k] * white[j - k];
    return values;
}

std::vector<double> randomWalk(std::size_t length, std::uint32_t seed)
{
    std::vector<double> values = whiteNoise(length, seed);
    // Summing in place works because values[k - 1] already holds the total so far.
    for (std::size_t k = 1; k < length; ++k)
        values[k] += values[k - 1];
    return values;
}
