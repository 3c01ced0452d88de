#include "analysis/chi_square.h"
#include "support/chi_square_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The accuracy the confidence intervals ask of the quantile.
constexpr double kQuantileAccuracy = 1e-8;
// Published quantiles carry two decimals on values near 650.
constexpr double kTwoDecimals = 0.005;

} // namespace

TEST(ChiSquareQuantile, TwoDegreesOfFreedomHaveAClosedForm)
{
    // With df = 2 the distribution is exponential: x = −2 ln(1 − P) = −2 ln Q.
    for (double P : { 1e-12, 1e-3, 0.16, 0.5, 0.84, 0.999, 1.0 - 1e-12 }) {
        const double Q = 1.0 - P;
        const double expected = P <= 0.5 ? -2.0 * std::log1p(-P) : -2.0 * std::log(Q);
        EXPECT_NEAR(ChiSquareQuantile(P, Q, 2.0), expected, kQuantileAccuracy * expected) << "P = " << P;
    }
}

TEST(ChiSquareQuantile, BracketsTheProbabilityForRealDegreesOfFreedom)
{
    // x within 1e-8 relative of the true quantile means the lower-tail
    // probability at x(1 − 1e-8) is below P and at x(1 + 1e-8) above it.
    for (double df : { 0.05, 0.5, 1.4483, 3.8633, 16.544, 86.2005, 665.78, 1000.003, 5000.0, 1e6 }) {
        for (double P : { 1e-3, 0.05, 0.16, 0.5, 0.84, 0.95, 0.999 }) {
            SCOPED_TRACE(::testing::Message() << "df = " << df << ", P = " << P);
            const double x = ChiSquareQuantile(P, 1.0 - P, df);
            ASSERT_TRUE(std::isfinite(x));
            EXPECT_LE(chiSquareLowerTail(x * (1.0 - kQuantileAccuracy), df), P);
            EXPECT_GE(chiSquareLowerTail(x * (1.0 + kQuantileAccuracy), df), P);
        }
    }
}

TEST(ChiSquareQuantile, PublishedQuantilesOfTheWhiteFmExample)
{
    EXPECT_NEAR(ChiSquareQuantile(0.16, 0.84, 665.78), 629.50, kTwoDecimals);
    EXPECT_NEAR(ChiSquareQuantile(0.84, 0.16, 665.78), 702.04, kTwoDecimals);
}

TEST(ChiSquareQuantile, ArgumentsWithoutAQuantileGiveNaNAndNoException)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double P, Q, df;
    };
    const Case cases[] = { { 0.16, 0.84, 0.0 }, { 0.16, 0.84, -3.0 }, { 0.16, 0.84, nan }, { 0.16, 0.84, inf },
        { -0.1, 1.1, 5.0 }, { 1.5, -0.5, 5.0 }, { nan, nan, 5.0 } };
    for (const Case& c : cases) {
        double x = 0.0;
        EXPECT_NO_THROW(x = ChiSquareQuantile(c.P, c.Q, c.df));
        EXPECT_TRUE(std::isnan(x)) << "P = " << c.P << ", df = " << c.df;
    }
}
