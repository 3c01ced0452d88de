#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Gaussian white noise of zero mean and unit variance from a fixed seed, so a
// failing comparison can be replayed.
std::vector<double> whiteNoise(std::size_t length, std::uint32_t seed);

// Flicker noise (power spectral density ∝ 1/f) of unit innovation variance:
// seeded white noise through the fractional-integration filter of Kasdin and
// Walter, h_0 = 1, h_k = h_(k−1) (k − 1/2) / k.
std::vector<double> flickerNoise(std::size_t length, std::uint32_t seed);

// Running sum of seeded white noise (power spectral density ∝ 1/f²).
std::vector<double> randomWalk(std::size_t length, std::uint32_t seed);
