#pragma once

#include <optional>
#include <vector>

// The settings of one analysis, as the command-line options give them.
struct ReferenceSettings {
    double c = 1.0;
    double a = 0.0;
    bool removeOutliers = false;
    double tau0 = 1.0;
    double confidence = 0.683;
    bool phase = false;
    bool relative = false;
    std::optional<int> noiseIndex; // "Noise Type" entry 0 … 4 picked after PreProcess, used as it is
    bool fit = false;
    int skipBegin = 0;
    int skipEnd = 1;
    std::optional<double> fixedSlope;
};

// What Kestra's analysis of `raw` should give, worked out from the definitions
// without the application's code: scaling and outliers by hand, the spectral
// slope from a plain DFT, the deviations from tests/support/direct_deviations,
// the bounds from tests/support/confidence_reference, the fit in closed form.
struct ReferenceResults {
    double mu = 0.0; // mean of the frequency series (the differenced one for phase data)
    double data_std = 0.0;
    long n_outliers = 0;
    long n_points = 0;
    double b = 0.0;
    int noise_code = 0; // 1 Random Walk FM … −3 White PM
    std::vector<double> tau, adev, mdev, tdev, hdev, degl, siginf, sigsup;
    double pente = 0.0;
    double stab = 0.0;
    std::vector<double> sig_fit;
    int fit_noise_code = 0;
};

ReferenceResults referenceAnalysis(const std::vector<double>& raw, const ReferenceSettings& settings);

// Slope of the least-squares line through ln P_k against ln(k/N), k = 1 … Nmax,
// Nmax = max(floor(15 N / 128), 2), P the periodogram of the first min(n, 40000)
// values less their mean.
double referenceSpectralSlope(const std::vector<double>& data);

// The name Kestra prints for a noise code, 1 (Random Walk FM) … −3 (White PM).
inline const char* referenceNoiseName(int code)
{
    const char* const names[] = { "Random Walk FM", "Flicker FM", "White FM", "Flicker PM", "White PM" };
    return names[1 - code];
}
