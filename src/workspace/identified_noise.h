#pragma once

#include <cstddef>

// How the noise at an averaging factor was identified.
enum class NoiseIdMethod {
    Lag1, // the lag-1 autocorrelation of the block averages
    B1, // Barnes' B1 ratio of the few block averages (and R(n) for PM)
    Nearest, // too few averages: the result of the nearest identified factor
};

struct IdentifiedNoise {
    int alpha; // power-law exponent −2 … 2 of S_y(f) ∝ f^α, rounded
    double estimate; // the unrounded estimate of α (lag-1: −2(δ + d); B1: NaN, it only picks a noise)
    NoiseIdMethod method;
    std::size_t averages = 0; // the block averages at the factor itself (fewer than 4 for Nearest)
};
