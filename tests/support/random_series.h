#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Gaussian white noise of zero mean and unit variance from a fixed seed, so a
// failing comparison can be replayed.
std::vector<double> whiteNoise(std::size_t length, std::uint32_t seed);
