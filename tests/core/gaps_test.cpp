#include "analysis/deviation_engine.h"
#include "analysis/preprocess.h"
#include "analysis/process.h"
#include "analysis/spectral_estimate.h"
#include "support/direct_deviations.h"
#include "support/gap_layouts.h"
#include "support/random_series.h"
#include "support/test_workspaces.h"
#include "workspace/basic_statistics.h"
#include "workspace/gaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace {

const double gap = std::nan("");

std::vector<double> validOnly(const std::vector<double>& y)
{
    std::vector<double> valid;
    for (const double v : y)
        if (!std::isnan(v))
            valid.push_back(v);
    return valid;
}

} // namespace

TEST(Gaps, LongestGapFreeStretchAndCount)
{
    struct Case {
        const char* name;
        std::vector<double> x;
        std::size_t begin, length, gaps;
    };
    const Case cases[] = {
        { "no gap", { 1, 2, 3 }, 0, 3, 0 },
        { "the longest in the middle", { 1, gap, 2, 3, 4, gap, 5, 6 }, 2, 3, 2 },
        { "the longest at the end", { 1, gap, gap, 2, 3 }, 3, 2, 2 },
        { "the earliest of two", { 1, 2, gap, 3, 4 }, 0, 2, 1 },
        { "gaps only", { gap, gap }, 0, 0, 2 },
        { "empty", {}, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::span<const double> s = longestGapFreeStretch(c.x);
        EXPECT_EQ(s.size(), c.length);
        if (c.length > 0) {
            EXPECT_EQ(s.data(), c.x.data() + c.begin);
        }
        EXPECT_EQ(gapCount(c.x), c.gaps);
    }
}

TEST(Gaps, MeanAndSpreadAreThoseOfTheValidSamples)
{
    const std::vector<double> y = { 1.5, gap, 2.0, gap, gap, -4.0, 8.25 };
    const std::vector<double> valid = validOnly(y);
    EXPECT_EQ(mean(y), mean(valid));
    EXPECT_EQ(sampleStandardDeviation(y), sampleStandardDeviation(valid));
    EXPECT_TRUE(std::isnan(mean(std::vector<double> { gap, gap })));
    EXPECT_EQ(sampleStandardDeviation(std::vector<double> { gap, 3.0 }), 0.0);
}

TEST(Gaps, PreProcessKeepsGapsInTheirPlace)
{
    // A bounded series: no sample of it lies beyond 3 sigma.
    std::vector<double> raw(3000);
    for (std::size_t k = 0; k < raw.size(); ++k)
        raw[k] = std::sin(0.37 * static_cast<double>(k));
    for (const std::size_t k : { 0u, 100u, 101u, 102u, 2500u })
        raw[k] = gap;
    raw[7] = 50.0; // an outlier the 3-sigma test finds among the gaps
    AnalysisWorkspace ws = loadedWorkspace(raw);
    const PreprocessOutcome outcome = runPreProcess({ .c = 2.0, .a = 1.0, .removeOutliers = true }, ws);
    ASSERT_TRUE(outcome.completed);

    // c · x + a keeps every gap; the outlier goes, so later gaps move one
    // place with the remove action.
    ASSERT_EQ(ws.data.size(), 2999u);
    EXPECT_EQ(ws.n_outliers, 1);
    EXPECT_EQ(ws.n_gaps, 5);
    for (const std::size_t k : { 1u, 100u, 101u, 102u, 2500u })
        EXPECT_TRUE(std::isnan(ws.data(k))) << "sample " << k; // NamedVector is 1-based

    std::vector<double> scaled = raw;
    for (double& v : scaled)
        v = 2.0 * v + 1.0;
    EXPECT_EQ(ws.mu.scalar(), mean(validOnly(scaled)));
    EXPECT_EQ(ws.data_std.scalar(), sampleStandardDeviation(validOnly(scaled)));

    // The spectrum is that of the longest stretch without gaps.
    const std::vector<double> data(ws.data.values().begin(), ws.data.values().end());
    const SpectralEstimate expected = estimateSpectrum(longestGapFreeStretch(data));
    EXPECT_EQ(ws.b.scalar(), expected.b);
    EXPECT_EQ(longestGapFreeStretch(data).size(), 2500u - 103u);
}

TEST(Gaps, PreProcessRefusesAStretchTooShortForTheSpectrum)
{
    std::vector<double> raw = whiteNoise(30, 2);
    for (std::size_t k = 0; k < raw.size(); k += 6)
        raw[k] = gap; // stretches of 5
    AnalysisWorkspace ws = loadedWorkspace(raw);
    const PreprocessOutcome outcome = runPreProcess({}, ws);
    EXPECT_FALSE(outcome.completed);
    ASSERT_TRUE(outcome.warning);
    EXPECT_EQ(outcome.warning->text,
        "The longest stretch of the data without gaps has 5 samples;\n"
        "the spectrum needs at least 6.\nProcessing will not continue.");
    EXPECT_FALSE(ws.preprocessed);
    EXPECT_EQ(ws.n_gaps, 5);
}

TEST(Gaps, PhaseToFrequencyGivesAGapWhereEitherNeighbourIsOne)
{
    std::vector<double> phase = randomWalk(400, 8);
    phase[10] = gap;
    phase[200] = gap;
    phase[201] = gap;
    AnalysisWorkspace ws = loadedWorkspace(phase);
    ASSERT_TRUE(runPreProcess({}, ws).completed);
    const double tau0 = 2.0;
    ASSERT_TRUE(runProcess({ .tau0 = tau0, .phaseToFrequency = true }, ws).completed);

    std::vector<double> z(phase.size() - 1);
    for (std::size_t k = 0; k + 1 < phase.size(); ++k)
        z[k] = (phase[k + 1] - phase[k]) / tau0;
    EXPECT_EQ(gapCount(z), 5u); // z_9, z_10, z_199, z_200, z_201
    const DeviationTable expected = ComputeDeviations(z, tau0, noProgress(), {}, NanSamples::AreGaps);
    EXPECT_EQ(ws.terms, expected.terms);
    EXPECT_EQ(ws.terms.front().M1, 398u - 7u); // of the 398 pairs z_j z_{j+1}, 7 touch a gap
    EXPECT_EQ(ws.mu.scalar(), mean(z));
    // The longest factor has no term without a gap: NaN on both sides.
    const auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; };
    EXPECT_TRUE(std::isnan(ws.adev(expected.K)));
    for (int i = 1; i <= expected.K; ++i) {
        EXPECT_TRUE(same(ws.adev(i), expected.adev(i))) << i;
        EXPECT_TRUE(same(ws.mdev(i), expected.mdev(i))) << i;
        EXPECT_TRUE(same(ws.hdev(i), expected.hdev(i))) << i;
    }
}

// Frequency noise of 1e-12 with values of 1e8 or 1e300 between gaps, as a
// counter that missed its reference writes them: the values enter no term, and
// the deviations Process finds are those of the noise alone, as the direct
// sums over the data show. One mean over every sample, 1e4 for a single 1e8
// among 10^4 values, rounded the noise away before the engine saw it.
TEST(Gaps, ProcessGivesTheDeviationsOfTheNoiseAroundALargeValueBetweenGaps)
{
    const std::size_t N = 500;
    std::vector<double> noise = whiteNoise(N, 41);
    for (double& v : noise)
        v *= 1e-12;
    const double tau0 = 10.0;
    for (const LargeValuesBetweenGaps& layout : largeValuesBetweenGapsLayouts(N))
        for (const double large : { 1e8, 1e300 }) {
            SCOPED_TRACE(::testing::Message() << layout.name << ", " << large);
            const std::vector<double> y = withLargeValuesBetweenGaps(noise, layout, large);
            AnalysisWorkspace ws = loadedWorkspace(y);
            ASSERT_TRUE(runPreProcess({}, ws).completed);
            ASSERT_TRUE(runProcess({ .tau0 = tau0, .confidence = 0.68 }, ws).completed);
            EXPECT_EQ(ws.mu.scalar(), mean(y));
            ASSERT_FALSE(ws.terms.empty());
            for (std::size_t i = 1; i <= ws.terms.size(); ++i) {
                const auto n = static_cast<std::size_t>(std::lround(ws.tau(i) / tau0));
                SCOPED_TRACE(::testing::Message() << "n = " << n);
                const DirectDeviationsWithTerms direct = directDeviationsSkippingGaps(y, n, tau0);
                for (const auto& [value, expected, what] : { std::tuple { ws.adev(i), direct.values.adev, "adev" },
                         std::tuple { ws.mdev(i), direct.values.mdev, "mdev" },
                         std::tuple { ws.hdev(i), direct.values.hdev, "hdev" } }) {
                    if (std::isnan(expected))
                        EXPECT_TRUE(std::isnan(value)) << what;
                    else
                        EXPECT_NEAR(value, expected, 1e-9 * expected) << what;
                }
            }
        }
}
