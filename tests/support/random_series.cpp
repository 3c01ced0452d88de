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
