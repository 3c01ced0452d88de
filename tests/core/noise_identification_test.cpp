#include "analysis/noise_identification.h"
#include "analysis/tau_grid.h"
#include "common/command_cancelled.h"
#include "support/power_law_noise.h"
#include "support/recording_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Factors = std::vector<std::size_t>;

// A lag-1 estimate by its definition (Riley and Greenhall, EFTF 2004): the
// averages of y over blocks of n, differenced while δ = r1 / (1 + r1) ≥ 0.25
// and d < 2, r1 the lag-1 autocorrelation of the mean-removed series.
struct DirectLag1 {
    double estimate;
    int differences;
};
DirectLag1 directLag1(const std::vector<double>& y, std::size_t n)
{
    std::vector<double> z(y.size() / n, 0.0);
    for (std::size_t k = 0; k < z.size(); ++k) {
        for (std::size_t j = 0; j < n; ++j)
            z[k] += y[k * n + j];
        z[k] /= static_cast<double>(n);
    }
    for (int d = 0;; ++d) {
        double mean = 0.0;
        for (double v : z)
            mean += v;
        mean /= static_cast<double>(z.size());
        double lagged = 0.0;
        double squares = 0.0;
        for (std::size_t t = 0; t < z.size(); ++t) {
            squares += (z[t] - mean) * (z[t] - mean);
            if (t + 1 < z.size())
                lagged += (z[t] - mean) * (z[t + 1] - mean);
        }
        const double r1 = lagged / squares;
        const double delta = r1 / (1.0 + r1);
        if (delta < 0.25 || d == 2)
            return { -2.0 * (delta + d), d };
        for (std::size_t t = 0; t + 1 < z.size(); ++t)
            z[t] = z[t + 1] - z[t];
        z.pop_back();
    }
}

// A fractional-frequency record: an offset of 1e-8 and power-law noise of
// 1e-11, so that a mean not removed exactly would show.
std::vector<double> frequencyRecord(std::size_t N, double alpha, std::uint64_t seed)
{
    std::vector<double> y = powerLawNoise(N, alpha, seed);
    for (double& v : y)
        v = 1e-8 + 1e-11 * v;
    return y;
}

std::size_t averagesAt(std::size_t N, std::size_t n)
{
    return N / n;
}

} // namespace

TEST(NoiseIdentification, MethodNamesAreTheJsonTexts)
{
    EXPECT_EQ(noiseIdMethodName(NoiseIdMethod::Lag1), "lag1");
    EXPECT_EQ(noiseIdMethodName(NoiseIdMethod::B1), "b1");
    EXPECT_EQ(noiseIdMethodName(NoiseIdMethod::Nearest), "nearest");
}

// The averages of a factor come from those of an earlier factor where one
// divides it (octave and decade grids) and from y otherwise (most factors of
// the all grid); either way the estimate is the definition's. The noises span
// every number of differences: white PM and white FM stop at d = 0, random-walk
// FM at d = 1, random-run FM (α = −3) at d = 2.
TEST(NoiseIdentification, Lag1EstimateIsItsDirectDefinitionOnEveryGrid)
{
    struct Case {
        TauGrid grid;
        std::size_t N;
    };
    const Case cases[] = { { {}, 20000 }, { { TauGrid::Kind::Decade }, 20000 }, { { TauGrid::Kind::All }, 3000 } };
    for (const Case& c : cases)
        for (double alpha : { 2.0, 0.0, -2.0, -3.0 }) {
            SCOPED_TRACE(tauGridName(c.grid) + ", alpha " + std::to_string(alpha));
            const std::vector<double> y = frequencyRecord(c.N, alpha, 7);
            const Factors factors = averagingFactors(c.grid, c.N);
            const std::vector<IdentifiedNoise> noises = identifyNoisePerFactor(y, factors);
            ASSERT_EQ(noises.size(), factors.size());
            std::vector<int> stops(3, 0);
            for (std::size_t i = 0; i < factors.size(); ++i) {
                SCOPED_TRACE("n = " + std::to_string(factors[i]));
                const bool lag1 = averagesAt(c.N, factors[i]) >= kMinLag1Averages;
                EXPECT_EQ(noises[i].method == NoiseIdMethod::Lag1, lag1);
                if (!lag1)
                    continue;
                const DirectLag1 direct = directLag1(y, factors[i]);
                ++stops[static_cast<std::size_t>(direct.differences)];
                EXPECT_NEAR(noises[i].estimate, direct.estimate, 1e-9);
                EXPECT_EQ(noises[i].alpha, static_cast<int>(std::clamp(std::round(direct.estimate), -2.0, 2.0)));
            }
            const int expectedStop = alpha >= 0.0 ? 0 : (alpha == -2.0 ? 1 : 2);
            EXPECT_GT(stops[static_cast<std::size_t>(expectedStop)], 0);
        }
}

// White PM, white FM and random-walk FM on octaves of 1e4 and 1e5 values, 40
// seeds. The lag-1 estimate spreads as 1/√M over M averages, so near 30
// averages a seed can cross a rounding boundary of the method: white FM at
// r1 < −0.2 (about one seed in ten at 30–50 averages), white PM at r1 > −3/7,
// a boundary only 0.07 from its ρ1 = −1/2 (three seeds in ten at 40 averages,
// still some at 600). So every seed must give the true α from `allSeedsFrom`
// averages on, and at every factor with 30 or more averages two thirds of
// the seeds must.
TEST(NoiseIdentification, WhiteAndRandomWalkNoisesAreIdentifiedWhereEnoughAveragesRemain)
{
    struct Case {
        int alpha;
        std::size_t allSeedsFrom;
    };
    const Case cases[] = { { 2, 1000 }, { 0, 75 }, { -2, kMinLag1Averages } };
    constexpr int kSeeds = 40;
    for (const Case& c : cases)
        for (std::size_t N : { 10'000u, 100'000u }) {
            SCOPED_TRACE("alpha " + std::to_string(c.alpha) + ", N = " + std::to_string(N));
            const Factors factors = averagingFactors({}, N);
            std::vector<int> right(factors.size(), 0);
            for (int seed = 1; seed <= kSeeds; ++seed) {
                const std::vector<IdentifiedNoise> noises
                    = identifyNoisePerFactor(frequencyRecord(N, c.alpha, static_cast<std::uint64_t>(seed)), factors);
                for (std::size_t i = 0; i < factors.size(); ++i) {
                    right[i] += noises[i].alpha == c.alpha;
                    if (averagesAt(N, factors[i]) >= c.allSeedsFrom) {
                        EXPECT_EQ(noises[i].alpha, c.alpha) << "seed " << seed << ", n = " << factors[i];
                    }
                }
            }
            for (std::size_t i = 0; i < factors.size(); ++i)
                if (averagesAt(N, factors[i]) >= kMinLag1Averages) {
                    EXPECT_GE(3 * right[i], 2 * kSeeds) << "n = " << factors[i];
                }
        }
}

// Flicker PM and flicker FM lie between two integers once averaged: the
// difference of block averages is no longer the flicker difference, and the
// estimate drifts from α at n = 1 towards 1.6 (flicker PM) and −1.45 (flicker
// FM). The mean estimate over 40 seeds stays in a band around those values at
// every lag-1 factor, every single estimate from 1000 averages on stays in a
// band from α to the drifted value (clear of the neighbouring integer on the
// far side), and where the estimate is clear of the rounding boundary (n = 1,
// no averaging: within 0.2 of α for every seed) the rounded α is the true one.
// From n = 2 on single seeds round either way.
TEST(NoiseIdentification, FlickerNoisesGiveEstimatesInTheirBand)
{
    struct Case {
        int alpha;
        double meanLow, meanHigh; // band of the mean estimate
        double low, high; // band of each estimate from 1000 averages on
    };
    const Case cases[] = { { 1, 0.9, 1.85, 0.85, 1.92 }, { -1, -1.6, -0.9, -1.7, -0.85 } };
    constexpr int kSeeds = 40;
    for (const Case& c : cases)
        for (std::size_t N : { 10'000u, 100'000u }) {
            SCOPED_TRACE("alpha " + std::to_string(c.alpha) + ", N = " + std::to_string(N));
            const Factors factors = averagingFactors({}, N);
            std::vector<double> sum(factors.size(), 0.0);
            for (int seed = 1; seed <= kSeeds; ++seed) {
                const std::vector<IdentifiedNoise> noises
                    = identifyNoisePerFactor(frequencyRecord(N, c.alpha, static_cast<std::uint64_t>(seed)), factors);
                for (std::size_t i = 0; i < factors.size(); ++i) {
                    if (noises[i].method != NoiseIdMethod::Lag1)
                        continue;
                    sum[i] += noises[i].estimate;
                    if (averagesAt(N, factors[i]) >= 1000) {
                        EXPECT_GE(noises[i].estimate, c.low) << "seed " << seed << ", n = " << factors[i];
                        EXPECT_LE(noises[i].estimate, c.high) << "seed " << seed << ", n = " << factors[i];
                    }
                    if (factors[i] == 1) {
                        EXPECT_NEAR(noises[i].estimate, c.alpha, 0.2) << "seed " << seed << ", n = " << factors[i];
                        EXPECT_EQ(noises[i].alpha, c.alpha) << "seed " << seed << ", n = " << factors[i];
                    }
                }
            }
            for (std::size_t i = 0; i < factors.size(); ++i)
                if (averagesAt(N, factors[i]) >= kMinLag1Averages) {
                    EXPECT_GE(sum[i] / kSeeds, c.meanLow) << "n = " << factors[i];
                    EXPECT_LE(sum[i] / kSeeds, c.meanHigh) << "n = " << factors[i];
                }
        }
}

// Barnes' B1 against its closed forms: white FM (μ = −1) gives 1 at every N,
// random-walk FM (μ = 1) N/2, white PM (μ = −2) 2(N + 1)/(3N), and two samples
// give 1 whatever the noise; flicker FM's μ = 0 is the limit of its neighbours.
TEST(NoiseIdentification, BarnesB1HasItsClosedForms)
{
    for (std::size_t N : { 2u, 3u, 10u, 29u }) {
        SCOPED_TRACE("N = " + std::to_string(N));
        const double Nd = static_cast<double>(N);
        EXPECT_NEAR(barnesB1(N, -1.0), 1.0, 1e-15);
        EXPECT_NEAR(barnesB1(N, 1.0), Nd / 2.0, 1e-14);
        EXPECT_NEAR(barnesB1(N, -2.0), 2.0 * (Nd + 1.0) / (3.0 * Nd), 1e-15);
        EXPECT_NEAR(barnesB1(N, 1e-7), barnesB1(N, 0.0), 1e-6);
        EXPECT_NEAR(barnesB1(N, -1e-7), barnesB1(N, 0.0), 1e-6);
    }
    EXPECT_NEAR(barnesB1(2, 0.0), 1.0, 1e-15);
    EXPECT_NEAR(barnesB1(2, 1.0), 1.0, 1e-15);
    EXPECT_NEAR(barnesB1(10, 0.0), 10.0 * std::log(10.0) / (18.0 * std::log(2.0)), 1e-15);
}

// Where 20 or 25 averages remain, B1 (with R(n) between the PM noises) picks
// the true noise for most of 60 seeds. Its spread at so few averages is wide:
// for random-walk FM only about two seeds in three are right, for the others
// nine in ten.
TEST(NoiseIdentification, B1PicksTheTrueNoiseForMostSeedsWhereFewAveragesRemain)
{
    constexpr std::size_t N = 20000;
    constexpr int kSeeds = 60;
    for (std::size_t M : { 20u, 25u })
        for (int alpha : { 2, 1, 0, -1, -2 }) {
            SCOPED_TRACE("M = " + std::to_string(M) + ", alpha " + std::to_string(alpha));
            const Factors factors { N / M };
            int right = 0;
            for (int seed = 1; seed <= kSeeds; ++seed) {
                const IdentifiedNoise noise
                    = identifyNoisePerFactor(frequencyRecord(N, alpha, static_cast<std::uint64_t>(seed)), factors)[0];
                EXPECT_EQ(noise.method, NoiseIdMethod::B1);
                EXPECT_TRUE(std::isnan(noise.estimate));
                right += noise.alpha == alpha;
            }
            EXPECT_GT(2 * right, kSeeds);
        }
}

// A factor with fewer than four averages takes the result of the nearest
// identified factor on a log scale, marked as a stand-in; with none
// identified, white FM stands with a NaN estimate.
TEST(NoiseIdentification, FactorsWithTooFewAveragesTakeTheNearestIdentifiedResult)
{
    const std::vector<double> y = frequencyRecord(4000, 0.0, 3);
    // 4000 / 1100 = 3 averages: nearer to 800 (B1, 5 averages) than to 1300.
    // 4000 / 1300 = 3 and 4000 / 5000 = 0: both take 800's result too.
    const Factors factors { 1, 10, 100, 800, 1100, 1300, 5000 };
    const std::vector<IdentifiedNoise> noises = identifyNoisePerFactor(y, factors);
    ASSERT_EQ(noises.size(), factors.size());
    EXPECT_EQ(noises[2].method, NoiseIdMethod::Lag1);
    EXPECT_EQ(noises[3].method, NoiseIdMethod::B1);
    const std::size_t averages[] = { 4000, 400, 40, 5, 3, 3, 0 };
    for (std::size_t i = 0; i < factors.size(); ++i)
        EXPECT_EQ(noises[i].averages, averages[i]) << factors[i];
    for (std::size_t i = 4; i < factors.size(); ++i) {
        EXPECT_EQ(noises[i].alpha, noises[3].alpha);
        EXPECT_EQ(noises[i].method, NoiseIdMethod::Nearest);
    }

    for (const std::vector<double>& unidentifiable : { std::vector<double>(500, 1e-9), std::vector<double> { 1.0 } }) {
        const std::vector<IdentifiedNoise> none = identifyNoisePerFactor(unidentifiable, Factors { 1, 2, 4 });
        ASSERT_EQ(none.size(), 3u);
        for (const IdentifiedNoise& noise : none) {
            EXPECT_EQ(noise.alpha, 0);
            EXPECT_TRUE(std::isnan(noise.estimate));
            EXPECT_EQ(noise.method, NoiseIdMethod::B1);
        }
    }
    EXPECT_TRUE(identifyNoisePerFactor(y, Factors {}).empty());
}

// The estimates are ratios: the series times 2^s, s = ±1000 or 1020 (1e301,
// 1e−301, 1e307), is identified as the series itself, bit for bit, by the
// lag-1 method and by B1 alike. Unscaled near 1e307 the sums of squares
// overflowed, near 1e−301 they underflowed, and every factor fell back to B1
// and white FM.
TEST(NoiseIdentification, APowerOfTwoScaleLeavesTheIdentificationBitForBit)
{
    const Factors factors = averagingFactors({}, 8192);
    for (const double alpha : { 2.0, 0.0, -1.0, -2.0 }) {
        // The record with its largest value in [1, 2), so that 2^1020 stays finite.
        std::vector<double> y = powerLawNoise(8192, alpha, 21);
        double largest = 0.0;
        for (const double v : y)
            largest = std::max(largest, std::abs(v));
        for (double& v : y)
            v = std::ldexp(v, -std::ilogb(largest));
        const std::vector<IdentifiedNoise> unscaled = identifyNoisePerFactor(y, factors);
        const auto uses = [&unscaled](NoiseIdMethod method) {
            return std::count_if(
                unscaled.begin(), unscaled.end(), [method](const auto& n) { return n.method == method; });
        };
        ASSERT_GT(uses(NoiseIdMethod::Lag1), 0) << alpha;
        ASSERT_GT(uses(NoiseIdMethod::B1), 0) << alpha;
        for (const int shift : { 1000, -1000, 1020 }) {
            SCOPED_TRACE("alpha " + std::to_string(alpha) + ", 2^" + std::to_string(shift));
            std::vector<double> scaledY(y.size());
            for (std::size_t k = 0; k < y.size(); ++k) {
                scaledY[k] = std::ldexp(y[k], shift);
                ASSERT_EQ(std::ldexp(scaledY[k], -shift), y[k]) << "the scaled record is exact";
            }
            const std::vector<IdentifiedNoise> noises = identifyNoisePerFactor(scaledY, factors);
            ASSERT_EQ(noises.size(), unscaled.size());
            for (std::size_t i = 0; i < noises.size(); ++i) {
                SCOPED_TRACE("n = " + std::to_string(factors[i]));
                EXPECT_EQ(noises[i].alpha, unscaled[i].alpha);
                EXPECT_EQ(noises[i].method, unscaled[i].method);
                EXPECT_EQ(noises[i].averages, unscaled[i].averages);
                EXPECT_EQ(std::bit_cast<std::uint64_t>(noises[i].estimate),
                    std::bit_cast<std::uint64_t>(unscaled[i].estimate))
                    << noises[i].estimate << " against " << unscaled[i].estimate;
            }
        }
    }
}

TEST(NoiseIdentification, ReportsEachFactorAndStopsOnCancel)
{
    const std::vector<double> y = frequencyRecord(1000, 0.0, 5);
    const Factors factors = averagingFactors({}, y.size());
    RecordingSink sink;
    identifyNoisePerFactor(y, factors, sink);
    std::vector<int> expected;
    for (std::size_t i = 0; i < factors.size(); ++i)
        expected.push_back(static_cast<int>(100 * i / factors.size()));
    expected.push_back(100);
    EXPECT_EQ(sink.positions, expected);

    class CancellingSink : public ProgressSink {
    public:
        bool cancelRequested() const override { return true; }
    } cancelling;
    EXPECT_THROW(identifyNoisePerFactor(y, factors, cancelling), CommandCancelled);
}

TEST(NoiseIdentification, OnlyALag1EstimateBeyondItsScatterDisagrees)
{
    const double nan = std::nan("");
    struct Case {
        IdentifiedNoise noise;
        int alphaInForce;
        bool disagrees;
    };
    // The scatter s = 2 (1 − δ)² / √M of the estimate for the noise in force:
    // δ = 0 for white FM and random-walk FM, −1/2 for flicker PM and flicker
    // FM (once differenced), −1 for white PM.
    const Case cases[] = {
        { { 1, 1.0, NoiseIdMethod::Lag1, 10000 }, 0, true },
        { { 1, 0.6, NoiseIdMethod::Lag1, 10000 }, 0, true }, // beyond 0.5 + 3 · 0.02
        { { -1, -0.6, NoiseIdMethod::Lag1, 10000 }, 0, true },
        { { 1, 0.6, NoiseIdMethod::Lag1, 1600 }, 0, false }, // within 0.5 + 3 · 0.05
        { { 1, 1.2, NoiseIdMethod::Lag1, 30 }, 0, false }, // within 0.5 + 3 · 0.365
        { { 0, 0.1, NoiseIdMethod::Lag1, 10000 }, 0, false }, // the same noise
        { { -2, -3.4, NoiseIdMethod::Lag1, 78 }, -2, false }, // beyond the range, but the same noise
        { { -1, -1.0, NoiseIdMethod::Lag1, 10000 }, -2, true },
        { { 2, 1.9, NoiseIdMethod::Lag1, 10000 }, 1, true }, // beyond 0.5 + 3 · 0.045
        { { 2, 1.6, NoiseIdMethod::Lag1, 400 }, 1, false }, // within 0.5 + 3 · 0.225
        { { 0, 0.0, NoiseIdMethod::Lag1, 10000 }, 1, true },
        { { 0, 0.0, NoiseIdMethod::Lag1, 400 }, 1, false },
        { { 0, 0.0, NoiseIdMethod::Lag1, 10000 }, -1, true },
        { { 0, 0.4, NoiseIdMethod::Lag1, 31 }, 2, false }, // within 0.5 + 3 · 1.44
        { { 0, 0.0, NoiseIdMethod::Lag1, 10000 }, 2, true }, // beyond 0.5 + 3 · 0.08
        { { 2, nan, NoiseIdMethod::B1, 20 }, 0, false },
        { { -2, -2.0, NoiseIdMethod::Nearest, 3 }, 0, false },
        { { 2, 2.0, NoiseIdMethod::Lag1, 0 }, 0, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(identificationDisagrees(c.noise, c.alphaInForce), c.disagrees)
            << noiseIdMethodName(c.noise.method) << " " << c.noise.estimate << " of " << c.noise.averages;

    // On the octave grid of records of each noise, seed after seed, the lag-1
    // estimates agree with the noise they were made of; a record of the
    // neighbouring noise disagrees at the shortest τ, where most averages remain.
    for (int alpha = -2; alpha <= 2; ++alpha) {
        SCOPED_TRACE(alpha);
        int falseNotices = 0;
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            const std::vector<double> y = frequencyRecord(20000, alpha, seed);
            const Factors factors = averagingFactors(TauGrid {}, y.size());
            bool any = false;
            for (const IdentifiedNoise& noise : identifyNoisePerFactor(y, factors))
                any = any || identificationDisagrees(noise, alpha);
            falseNotices += any ? 1 : 0;
            const int other = alpha < 2 ? alpha + 1 : alpha - 1;
            EXPECT_TRUE(identificationDisagrees(identifyNoisePerFactor(y, Factors { 1 })[0], other)) << seed;
        }
        EXPECT_LE(falseNotices, 1);
    }
}
