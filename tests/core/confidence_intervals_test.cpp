#include "analysis/confidence_intervals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Published examples give five significant digits.
constexpr double kFiveDigits = 1e-4;
// The EDF table is published with three decimals.
constexpr double kThreeDecimals = 5e-4;
// The same bound computed from two ADEV values differs by a few roundings.
constexpr double kFewRoundings = 1e-14;

// Intervals at the averaging factors `factors` (tau = factors × tau0) for
// ADEV values `adev`, all with one noise code.
ConfidenceIntervals intervals(
    long N, double c, int code, const std::vector<double>& factors, const std::vector<double>& adev, double tau0 = 1.0)
{
    const std::size_t K = factors.size();
    NamedVector tau("tau", K), adevs("adev", adev), bruit("bruit", K, code);
    for (std::size_t i = 1; i <= K; ++i)
        tau(i) = factors[i - 1] * tau0;
    return ComputeConfidenceIntervals(N, c, tau, adevs, bruit, static_cast<int>(K));
}

} // namespace

TEST(ConfidenceIntervals, PublishedExamplesWithUnitAdev)
{
    struct Example {
        long N;
        int code;
        double m, c, edf, lower, upper;
    };
    const Example examples[] = {
        { 1000, -1, 1, 0.68, 665.78, 0.97383, 1.02841 },
        { 1000, -1, 256, 0.68, 3.8633, 0.77767, 1.6978 },
        { 100, 0, 1, 0.9, 86.2005, 0.88980, 1.14458 },
        { 100, 1, 32, 0.9, 1.4483, 0.54535, 7.13824 },
        { 20, -3, 4, 0.68, 8.41176, 0.82616, 1.36844 },
        { 20, -2, 4, 0.68, 6.47288, 0.81012, 1.45016 },
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(::testing::Message() << "N = " << e.N << ", code " << e.code << ", m = " << e.m);
        // The factor m is tau(i)/tau(1), so put m second behind a first factor 1.
        const ConfidenceIntervals r = intervals(e.N, e.c, e.code, { 1.0, e.m }, { 1.0, 1.0 });
        EXPECT_NEAR(r.edf(2), e.edf, kFiveDigits * e.edf);
        EXPECT_NEAR(r.lower(2), e.lower, kFiveDigits * e.lower);
        EXPECT_NEAR(r.upper(2), e.upper, kFiveDigits * e.upper);
    }
}

TEST(ConfidenceIntervals, PublishedEdfByNoiseCode)
{
    struct Row {
        int code;
        double atOne, at256;
    };
    const Row rows[] = { { -3, 500.499, 328.844 }, { -2, 610.414, 16.544 }, { -1, 665.780, 3.863 },
        { 0, 868.809, 2.766 }, { 1, 1000.003, 1.936 } };
    for (const Row& row : rows) {
        EXPECT_NEAR(overlappingAdevEdf(row.code, 1.0, 1001.0), row.atOne, kThreeDecimals) << "code " << row.code;
        EXPECT_NEAR(overlappingAdevEdf(row.code, 256.0, 1001.0), row.at256, kThreeDecimals) << "code " << row.code;
    }
}

TEST(ConfidenceIntervals, BoundsScaleWithAdevAndAZeroAdevHasZeroBounds)
{
    const ConfidenceIntervals unit = intervals(1000, 0.68, -1, { 1, 2, 4 }, { 1.0, 1.0, 1.0 });
    const ConfidenceIntervals scaled = intervals(1000, 0.68, -1, { 1, 2, 4 }, { 2.5e-11, 0.0, 2.5e-11 });
    for (std::size_t i : { 1u, 3u }) {
        EXPECT_NEAR(scaled.lower(i), 2.5e-11 * unit.lower(i), kFewRoundings * 2.5e-11);
        EXPECT_NEAR(scaled.upper(i), 2.5e-11 * unit.upper(i), kFewRoundings * 2.5e-11);
    }
    EXPECT_EQ(scaled.lower(2), 0.0);
    EXPECT_EQ(scaled.upper(2), 0.0);
}

// Scaling adev by 2^e scales its bounds by 2^e bit for bit, also where adev²
// leaves the range of double (above about 1e154 the bounds were infinite,
// below about 1e-154 they lost digits down to 0).
TEST(ConfidenceIntervals, BoundsOfDeviationsNearTheLimitsOfDoubleScaleExactly)
{
    const std::vector<double> adev { 1.25, 0.7, 0.3 };
    const ConfidenceIntervals base = intervals(1000, 0.68, -1, { 1, 2, 4 }, adev);
    for (const int e : { -1000, -600, -520, 0, 520, 600, 1000 }) {
        SCOPED_TRACE(::testing::Message() << "adev * 2^" << e);
        std::vector<double> scaled = adev;
        for (double& v : scaled)
            v = std::ldexp(v, e);
        const ConfidenceIntervals bounds = intervals(1000, 0.68, -1, { 1, 2, 4 }, scaled);
        for (std::size_t i = 1; i <= adev.size(); ++i) {
            EXPECT_EQ(bounds.lower(i), std::ldexp(base.lower(i), e)) << i;
            EXPECT_EQ(bounds.upper(i), std::ldexp(base.upper(i), e)) << i;
        }
    }
}

TEST(ConfidenceIntervals, HigherConfidenceWidensBothSidesAndKeepsTheEdf)
{
    const std::vector<double> factors = { 1, 2, 4, 8, 16, 32, 64, 128, 256 };
    const std::vector<double> adev(factors.size(), 1.0);
    for (int code = -3; code <= 1; ++code) {
        const ConfidenceIntervals narrow = intervals(1000, 0.68, code, factors, adev);
        const ConfidenceIntervals wide = intervals(1000, 0.9, code, factors, adev);
        for (std::size_t i = 1; i <= factors.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "code " << code << ", i = " << i);
            EXPECT_EQ(wide.edf(i), narrow.edf(i));
            EXPECT_LT(narrow.lower(i), 1.0);
            EXPECT_GT(narrow.upper(i), 1.0);
            EXPECT_LT(wide.lower(i), narrow.lower(i));
            EXPECT_GT(wide.upper(i), narrow.upper(i));
        }
    }
}

TEST(ConfidenceIntervals, NoPositiveFiniteEdfGivesNaNBounds)
{
    // A zero sampling period makes every factor 0/0; a code outside −3 … 1 has
    // no formula. Neither may throw or leave a number that looks like a bound.
    const ConfidenceIntervals zeroPeriod = intervals(1000, 0.68, -1, { 1, 2 }, { 1.0, 1.0 }, 0.0);
    const ConfidenceIntervals noFormula = intervals(1000, 0.68, 2, { 1, 2 }, { 1.0, 1.0 });
    for (const ConfidenceIntervals* r : { &zeroPeriod, &noFormula }) {
        for (std::size_t i : { 1u, 2u }) {
            EXPECT_TRUE(std::isnan(r->lower(i)));
            EXPECT_TRUE(std::isnan(r->upper(i)));
        }
    }
    // A factor too long for the series turns the White PM formula negative.
    const ConfidenceIntervals tooLong = intervals(10, 0.68, -3, { 1, 8 }, { 1.0, 1.0 });
    EXPECT_LT(tooLong.edf(2), 0.0);
    EXPECT_TRUE(std::isnan(tooLong.lower(2)));
    EXPECT_TRUE(std::isnan(tooLong.upper(2)));
}
