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

struct Intervals {
    NamedVector degl { "degl" }, sigsup { "sigsup" }, siginf { "siginf" };
};

// Intervals at the averaging factors `factors` (tau = factors × tau0) for
// ADEV values `adev`, all with one noise code.
Intervals intervals(
    long N, double c, int code, const std::vector<double>& factors, const std::vector<double>& adev, double tau0 = 1.0)
{
    const std::size_t K = factors.size();
    NamedVector tau("tau", K), adevs("adev", adev), bruit("bruit", K, code);
    for (std::size_t i = 1; i <= K; ++i)
        tau(i) = factors[i - 1] * tau0;
    Intervals r;
    for (NamedVector* v : { &r.degl, &r.sigsup, &r.siginf })
        v->assign(K, 0.0);
    ComputeConfidenceIntervals(N, c, tau, adevs, bruit, static_cast<int>(K), r.degl, r.sigsup, r.siginf);
    return r;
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
        const Intervals r = intervals(e.N, e.c, e.code, { 1.0, e.m }, { 1.0, 1.0 });
        EXPECT_NEAR(r.degl(2), e.edf, kFiveDigits * e.edf);
        EXPECT_NEAR(r.siginf(2), e.lower, kFiveDigits * e.lower);
        EXPECT_NEAR(r.sigsup(2), e.upper, kFiveDigits * e.upper);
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
    const Intervals unit = intervals(1000, 0.68, -1, { 1, 2, 4 }, { 1.0, 1.0, 1.0 });
    const Intervals scaled = intervals(1000, 0.68, -1, { 1, 2, 4 }, { 2.5e-11, 0.0, 2.5e-11 });
    for (std::size_t i : { 1u, 3u }) {
        EXPECT_NEAR(scaled.siginf(i), 2.5e-11 * unit.siginf(i), kFewRoundings * 2.5e-11);
        EXPECT_NEAR(scaled.sigsup(i), 2.5e-11 * unit.sigsup(i), kFewRoundings * 2.5e-11);
    }
    EXPECT_EQ(scaled.siginf(2), 0.0);
    EXPECT_EQ(scaled.sigsup(2), 0.0);
}

TEST(ConfidenceIntervals, HigherConfidenceWidensBothSidesAndKeepsTheEdf)
{
    const std::vector<double> factors = { 1, 2, 4, 8, 16, 32, 64, 128, 256 };
    const std::vector<double> adev(factors.size(), 1.0);
    for (int code = -3; code <= 1; ++code) {
        const Intervals narrow = intervals(1000, 0.68, code, factors, adev);
        const Intervals wide = intervals(1000, 0.9, code, factors, adev);
        for (std::size_t i = 1; i <= factors.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "code " << code << ", i = " << i);
            EXPECT_EQ(wide.degl(i), narrow.degl(i));
            EXPECT_LT(narrow.siginf(i), 1.0);
            EXPECT_GT(narrow.sigsup(i), 1.0);
            EXPECT_LT(wide.siginf(i), narrow.siginf(i));
            EXPECT_GT(wide.sigsup(i), narrow.sigsup(i));
        }
    }
}

TEST(ConfidenceIntervals, NoPositiveFiniteEdfGivesNaNBounds)
{
    // A zero sampling period makes every factor 0/0; a code outside −3 … 1 has
    // no formula. Neither may throw or leave a number that looks like a bound.
    const Intervals zeroPeriod = intervals(1000, 0.68, -1, { 1, 2 }, { 1.0, 1.0 }, 0.0);
    const Intervals noFormula = intervals(1000, 0.68, 2, { 1, 2 }, { 1.0, 1.0 });
    for (const Intervals* r : { &zeroPeriod, &noFormula }) {
        for (std::size_t i : { 1u, 2u }) {
            EXPECT_TRUE(std::isnan(r->siginf(i)));
            EXPECT_TRUE(std::isnan(r->sigsup(i)));
        }
    }
    // A factor too long for the series turns the White PM formula negative.
    const Intervals tooLong = intervals(10, 0.68, -3, { 1, 8 }, { 1.0, 1.0 });
    EXPECT_LT(tooLong.degl(2), 0.0);
    EXPECT_TRUE(std::isnan(tooLong.siginf(2)));
    EXPECT_TRUE(std::isnan(tooLong.sigsup(2)));
}
