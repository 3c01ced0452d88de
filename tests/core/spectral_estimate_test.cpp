#include "analysis/spectral_estimate.h"
#include "common/numerical_fault.h"
#include "support/direct_periodogram.h"
#include "support/random_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// ln P from FFTW against a direct O(N²) sum: both round at 1e-16 per term;
// over N ≤ a few hundred terms the periodogram agrees to far better than this.
constexpr double kTransformVsDirect = 1e-9;
// The QR solution against the closed-form regression of the same points.
constexpr double kLeastSquares = 1e-10;
// A fitted spectral slope on 2048 random samples scatters by about 0.1.
constexpr double kRandomSlopeSpread = 0.3;

std::vector<double> runningSum(std::vector<double> x)
{
    for (std::size_t k = 1; k < x.size(); ++k)
        x[k] += x[k - 1];
    return x;
}

} // namespace

TEST(SpectralEstimate, SizesOfTheSpectrumAndTheFit)
{
    struct Case {
        std::size_t n, N, K, Nmax;
    };
    const Case cases[] = { { 6, 6, 2, 2 }, { 7, 7, 2, 2 }, { 8, 8, 3, 2 }, { 1000, 1000, 499, 117 },
        { 7919, 7919, 3958, 928 }, { 50000, 40000, 19999, 4687 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n = " << c.n);
        const SpectralEstimate s = estimateSpectrum(whiteNoise(c.n, 5));
        EXPECT_EQ(s.N, c.N);
        EXPECT_EQ(s.Nmax, c.Nmax);
        ASSERT_EQ(s.lf.size(), c.K);
        EXPECT_EQ(s.lP.size(), c.K);
        EXPECT_EQ(s.f1.size(), c.K);
        EXPECT_DOUBLE_EQ(s.lf(1), std::log(1.0 / static_cast<double>(c.N)));
        EXPECT_DOUBLE_EQ(s.lf(c.K), std::log(static_cast<double>(c.K) / static_cast<double>(c.N)));
    }
}

TEST(SpectralEstimate, PeriodogramOfAnyLengthMatchesTheDirectTransform)
{
    for (std::size_t n : { 6u, 13u, 64u, 101u, 360u }) {
        SCOPED_TRACE(::testing::Message() << "n = " << n);
        std::vector<double> x = whiteNoise(n, static_cast<std::uint32_t>(n));
        for (double& v : x)
            v += 40.0; // the mean is removed before the transform
        const SpectralEstimate s = estimateSpectrum(x);
        const std::vector<double> lP = directLogPeriodogram(x, x.size() / 2 - 1);
        ASSERT_EQ(s.lP.size(), lP.size());
        for (std::size_t i = 1; i <= lP.size(); ++i)
            EXPECT_NEAR(s.lP(i), lP[i - 1], kTransformVsDirect) << "i = " << i;
    }
}

TEST(SpectralEstimate, LineIsTheLeastSquaresFitOfTheLowestFrequencies)
{
    const SpectralEstimate s = estimateSpectrum(whiteNoise(1000, 11));
    double sx = 0.0, sy = 0.0;
    const auto n = static_cast<double>(s.Nmax);
    for (std::size_t i = 1; i <= s.Nmax; ++i) {
        sx += s.lf(i);
        sy += s.lP(i);
    }
    double sxy = 0.0, sxx = 0.0;
    for (std::size_t i = 1; i <= s.Nmax; ++i) {
        sxy += (s.lf(i) - sx / n) * (s.lP(i) - sy / n);
        sxx += (s.lf(i) - sx / n) * (s.lf(i) - sx / n);
    }
    const double slope = sxy / sxx;
    const double intercept = sy / n - slope * sx / n;
    EXPECT_NEAR(s.b, slope, kLeastSquares);
    for (std::size_t i : { std::size_t { 1 }, s.Nmax, s.lf.size() })
        EXPECT_NEAR(s.f1(i), slope * s.lf(i) + intercept, kLeastSquares) << "i = " << i;
}

TEST(SpectralEstimate, TwoFittedPointsGiveTheLineThroughThem)
{
    const SpectralEstimate six = estimateSpectrum(whiteNoise(6, 3));
    EXPECT_NEAR(six.f1(1), six.lP(1), kLeastSquares);
    EXPECT_NEAR(six.f1(2), six.lP(2), kLeastSquares);

    const SpectralEstimate eight = estimateSpectrum(whiteNoise(8, 3));
    const double slope = (eight.lP(2) - eight.lP(1)) / (eight.lf(2) - eight.lf(1));
    EXPECT_NEAR(eight.b, slope, kLeastSquares);
    EXPECT_NEAR(eight.f1(3), eight.lP(1) + slope * (eight.lf(3) - eight.lf(1)), kLeastSquares);
}

TEST(SpectralEstimate, SamplesAfterTheFirst40000AreNotUsed)
{
    std::vector<double> x = whiteNoise(50000, 9);
    const SpectralEstimate first = estimateSpectrum(x);
    for (std::size_t k = 40000; k < x.size(); ++k)
        x[k] = 1e6;
    const SpectralEstimate second = estimateSpectrum(x);
    EXPECT_EQ(first.b, second.b);
    EXPECT_EQ(first.lP(19999), second.lP(19999));
}

TEST(SpectralEstimate, PredictsWhiteAndRandomWalkFrequencyNoise)
{
    const std::vector<double> white = whiteNoise(2048, 21);
    const SpectralEstimate ofWhite = estimateSpectrum(white);
    EXPECT_NEAR(ofWhite.b, 0.0, kRandomSlopeSpread);
    EXPECT_EQ(noiseIndexFromSpectralSlope(ofWhite.b), 2);

    const SpectralEstimate ofWalk = estimateSpectrum(runningSum(white));
    EXPECT_NEAR(ofWalk.b, -2.0, kRandomSlopeSpread);
    EXPECT_EQ(noiseIndexFromSpectralSlope(ofWalk.b), 0);
}

// The periodogram of data near the limits of double is that of the data scaled
// into range, its logarithm shifted by 2 e ln 2: above about 1e154 it was
// infinite, below about 1e-154 zero, and no line was fitted.
TEST(SpectralEstimate, DataNearTheLimitsOfDoubleKeepTheirSpectrum)
{
    const std::vector<double> white = whiteNoise(2048, 21);
    const SpectralEstimate base = estimateSpectrum(white);
    for (const int e : { -1000, -600, 600, 1000 }) {
        SCOPED_TRACE(::testing::Message() << "data * 2^" << e);
        std::vector<double> scaled = white;
        for (double& v : scaled)
            v = std::ldexp(v, e);
        const SpectralEstimate s = estimateSpectrum(scaled);
        ASSERT_TRUE(s.fitted);
        // The logarithms differ by the sum of 2 e ln 2 and a rounding of it.
        const double shift = 2.0 * e * std::numbers::ln2;
        for (std::size_t i = 1; i <= base.lP.size(); i += 97)
            EXPECT_NEAR(s.lP(i), base.lP(i) + shift, 1e-12 * std::abs(shift)) << i;
        EXPECT_NEAR(s.b, base.b, 1e-9);
        EXPECT_EQ(noiseIndexFromSpectralSlope(s.b), noiseIndexFromSpectralSlope(base.b));
    }
}

TEST(SpectralEstimate, ConstantSeriesHasNoLine)
{
    const SpectralEstimate s = estimateSpectrum(std::vector<double>(100, 2.5));
    EXPECT_FALSE(s.fitted);
    EXPECT_TRUE(std::isnan(s.b));
    ASSERT_EQ(s.f1.size(), 49u);
    EXPECT_TRUE(std::isnan(s.f1(1)));
    EXPECT_TRUE(std::isinf(s.lP(1)));
}

TEST(SpectralEstimate, FewerThanSixSamplesAreAFault)
{
    EXPECT_THROW(estimateSpectrum(std::vector<double>(5, 1.0)), NumericalFault);
}

TEST(SpectralEstimate, SlopeNamesTheNearestNoiseTypeAndPrintsTwoDigits)
{
    struct Case {
        double b;
        int index;
        const char* powerLaw; // "" when the slope is not printed in the case
    };
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { -2.0312, 0, "Power Spectrum Density of the data is fitting to a S(f) = f^(-2) low." },
        { 0.0456, 2, "Power Spectrum Density of the data is fitting to a S(f) = f^(0.046) low." },
        { -1.26, 1, "Power Spectrum Density of the data is fitting to a S(f) = f^(-1.3) low." },
        { -1.5, 1, "" },
        { -1.5000001, 0, "" },
        { -0.5, 2, "" },
        { 0.4999, 2, "" },
        { 0.5, 3, "" },
        { 1.5, 4, "" },
        { 3.7, 4, "" },
        { -40.0, 0, "" },
        { nan, 0, "" },
        { inf, 0, "" },
        { -inf, 0, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(noiseIndexFromSpectralSlope(c.b), c.index) << "b = " << c.b;
        if (*c.powerLaw != '\0') {
            EXPECT_EQ(
                spectralFitLogLines(c.b), (std::vector<std::string> { c.powerLaw, "The spectrum is close to a :" }));
        }
    }
}
