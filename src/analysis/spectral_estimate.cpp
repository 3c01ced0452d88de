#include "analysis/spectral_estimate.h"

#include "common/c_format.h"
#include "common/numerical_fault.h"
#include "workspace/basic_statistics.h"
#include "workspace/exact_scaling.h"

#include <Eigen/Dense>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

// FFTW's aligned buffers and plans, released on every path out.
struct FftwFree {
    void operator()(void* p) const { fftw_free(p); }
};
struct FftwPlanDestroy {
    void operator()(fftw_plan p) const { fftw_destroy_plan(p); }
};
using FftwPlan = std::unique_ptr<std::remove_pointer_t<fftw_plan>, FftwPlanDestroy>;

// The exponents e of the largest |x − mx| transformed as they are: then
// P_k ≤ max|x − mx|² < 2^1022, and the P_k of any series that is not
// constant stay far above the smallest double. Others are transformed scaled by
// a power of two (see exact_scaling.h).
constexpr int kSmallestDirectExponent = -400;
constexpr int kLargestDirectExponent = 510;

// The periodogram of x · 2^−exponent: P_k = |Y_k|²,
// Y_k = (1/N) Σ_j (x_j − mx) e^(−2πi jk/N), for k = 0 … floor(N/2).
struct Periodogram {
    std::vector<double> P;
    int exponent = 0;
};

// The input is real, so the half-spectrum of FFTW's real-to-complex transform
// holds every bin needed; it handles any N, primes included. The transform is
// linear and exact under scaling by a power of two, so the P_k of data near the
// limits of double, whose squares would overflow or underflow, are those of
// the data scaled into range.
Periodogram periodogram(std::span<const double> x)
{
    const std::size_t N = x.size();
    const double mx = mean(x);
    const int e = magnitudeExponent(x, mx);
    // 2^−e is a double for every e of a normal number.
    const int exponent = e >= kSmallestDirectExponent && e <= kLargestDirectExponent ? 0 : std::max(e, -1022);
    const double scale = std::ldexp(1.0, -exponent);
    const std::size_t bins = N / 2 + 1;
    std::unique_ptr<double, FftwFree> in(fftw_alloc_real(N));
    std::unique_ptr<fftw_complex, FftwFree> out(fftw_alloc_complex(bins));
    if (!in || !out)
        throw NumericalFault("'Y': not enough memory for the transform of " + std::to_string(N) + " values");
    const FftwPlan plan(fftw_plan_dft_r2c_1d(static_cast<int>(N), in.get(), out.get(), FFTW_ESTIMATE));
    if (!plan)
        throw NumericalFault("'Y': no transform plan for " + std::to_string(N) + " values");
    for (std::size_t j = 0; j < N; ++j)
        in.get()[j] = (x[j] - mx) * scale;
    fftw_execute(plan.get());

    std::vector<double> P = allocateValues("Pyy", bins);
    const double n = static_cast<double>(N);
    for (std::size_t k = 0; k < bins; ++k) {
        const double re = out.get()[k][0] / n;
        const double im = out.get()[k][1] / n;
        P[k] = re * re + im * im;
    }
    return { std::move(P), exponent };
}

} // namespace

SpectralEstimate estimateSpectrum(std::span<const double> data)
{
    if (data.size() < 6)
        throw NumericalFault(
            "'data': " + std::to_string(data.size()) + " values, at least 6 are needed for a spectrum");
    SpectralEstimate s;
    s.N = std::min(data.size(), kMaxSpectrumSamples);
    const Periodogram periodogramOfData = periodogram(data.first(s.N));
    const std::vector<double>& P = periodogramOfData.P;
    // ln P_k of the data from those of the scaled data: + 2 e ln 2 (0 for most).
    const double logScale = 2.0 * periodogramOfData.exponent * std::numbers::ln2;

    // The mean bin k = 0 and the bin k = floor(N/2) are left out.
    const std::size_t K = s.N / 2 - 1;
    s.lf.assign(K, 0.0);
    s.lP.assign(K, 0.0);
    for (std::size_t i = 1; i <= K; ++i) {
        s.lf(i) = std::log(static_cast<double>(i) / static_cast<double>(s.N));
        s.lP(i) = std::log(P[i]) + logScale;
    }

    s.Nmax = std::max<std::size_t>(15 * s.N / 128, 2);
    s.fitted = std::none_of(
        P.begin() + 1, P.begin() + 1 + static_cast<std::ptrdiff_t>(s.Nmax), [](double p) { return p == 0.0; });
    if (!s.fitted) {
        s.b = std::numeric_limits<double>::quiet_NaN();
        s.f1.assign(K, std::numeric_limits<double>::quiet_NaN());
        return s;
    }

    // Least squares for lP ≈ p1₁ · lf + p1₂ over the Nmax lowest frequencies;
    // with Nmax = 2 the line passes through both points.
    const auto rows = static_cast<Eigen::Index>(s.Nmax);
    Eigen::MatrixXd A(rows, 2);
    Eigen::VectorXd yy(rows);
    for (Eigen::Index r = 0; r < rows; ++r) {
        const auto i = static_cast<std::size_t>(r) + 1;
        A(r, 0) = s.lf(i);
        A(r, 1) = 1.0;
        yy(r) = s.lP(i);
    }
    const Eigen::Vector2d p1 = A.colPivHouseholderQr().solve(yy);
    s.b = p1(0);
    s.f1.assign(K, 0.0);
    for (std::size_t i = 1; i <= K; ++i)
        s.f1(i) = p1(0) * s.lf(i) + p1(1);
    return s;
}

int noiseIndexFromSpectralSlope(double b)
{
    if (!std::isfinite(b))
        return 0;
    const double index = std::floor(b + 0.5) + 2.0;
    return static_cast<int>(std::clamp(index, 0.0, 4.0));
}

std::vector<std::string> spectralFitLogLines(double b)
{
    return { cformat("Power Spectrum Density of the data is fitting to a S(f) = f^(%1.2g) low.", b),
        "The spectrum is close to a :" };
}
