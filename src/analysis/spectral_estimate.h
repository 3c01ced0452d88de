#pragma once

#include "common/named_vector.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// At most this many leading samples enter the spectrum, so it stays quick for
// long files.
inline constexpr std::size_t kMaxSpectrumSamples = 40000;

// Power-law fit to the periodogram of a series on log-log scales.
struct SpectralEstimate {
    std::size_t N = 0; // samples used: min(n, 40000)
    std::size_t Nmax = 0; // lowest-frequency points fitted: max(floor(15 N / 128), 2)
    NamedVector lf { "lf" }; // ln(k / N), k = 1 … floor(N/2) − 1 (cycles per sample)
    NamedVector lP { "lP" }; // ln P_k, P_k = |Y_k|², Y_k the DFT of the mean-removed series over N
    NamedVector f1 { "f1" }; // the fitted line b · lf + intercept at every point
    double b = 0.0; // slope of the line, the exponent of S(f) ∝ f^b
    // False when a periodogram value among the Nmax fitted points is zero (a
    // constant series, for one): its logarithm is −∞, no line exists, b and f1
    // are NaN and the spectrum names no noise type.
    bool fitted = false;
};

// The periodogram of the first min(n, 40000) samples, by a DFT of exactly that
// length (prime lengths included), and the least-squares line through its Nmax
// lowest-frequency points. Needs n ≥ 6 (a NumericalFault names `data` otherwise).
SpectralEstimate estimateSpectrum(std::span<const double> data);

// List index 0 … 4 of the noise type nearest to the slope b: floor(b + 0.5) + 2
// (halves go to the higher entry), clamped; a slope that is not a finite number
// gives 0.
int noiseIndexFromSpectralSlope(double b);

// The two lines the log receives before the predicted noise name.
std::vector<std::string> spectralFitLogLines(double b);
