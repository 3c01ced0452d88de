// Process with the optional statistics of Analysis Options and the "Noise
// Type" list, against the modules that compute them called directly on the
// series Process analyses, and against the simple EDF formulas where the two
// must agree.

#include "analysis/confidence_intervals.h"
#include "analysis/greenhall_edf.h"
#include "analysis/noise_identification.h"
#include "analysis/noise_selection.h"
#include "analysis/optional_statistics.h"
#include "analysis/process.h"
#include "analysis/results_columns.h"
#include "analysis/tau_grid.h"
#include "analysis/total_deviation.h"
#include "common/c_format.h"
#include "support/confidence_reference.h"
#include "support/power_law_noise.h"
#include "support/random_series.h"
#include "support/test_workspaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<double> scaled(std::vector<double> values, double factor, double offset)
{
    for (double& v : values)
        v = factor * v + offset;
    return values;
}

// The bounds: the reference quantiles are bisected to 1e-13, the program's are
// good to 1e-8 in x, which moves sqrt(EDF / x) by half of that.
constexpr double kBoundTolerance = 1e-7;

// The series the engine receives: the data less their mean.
std::vector<double> centred(const AnalysisWorkspace& ws)
{
    std::vector<double> z(ws.data.values().begin(), ws.data.values().end());
    for (double& v : z)
        v -= ws.mu.scalar();
    return z;
}

void expectBounds(double value, double edf, double c, double lower, double upper, const std::string& what)
{
    const AdevBounds expected = referenceAdevBounds(value, edf, c);
    EXPECT_NEAR(lower, expected.lower, kBoundTolerance * expected.lower) << what;
    EXPECT_NEAR(upper, expected.upper, kBoundTolerance * expected.upper) << what;
}

std::size_t count(const std::vector<std::string>& log, const std::string& line)
{
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
}

} // namespace

TEST(OptionalStatisticResults, TheDefaultsAddNoLineNoColumnAndNoField)
{
    AnalysisWorkspace ws = preprocessedWorkspace(whiteNoise(2000, 3), 2);
    const ProcessOutcome outcome = runProcess({ .tau0 = 1.0, .confidence = 0.68 }, ws);
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(ws.ci_method, ConfidenceMethod::Simple);
    EXPECT_TRUE(ws.identified_noise.empty());
    EXPECT_TRUE(ws.totdev.empty());
    EXPECT_TRUE(ws.totdev_terms.empty());
    EXPECT_TRUE(optionalResultsColumns(ws).empty());
    EXPECT_EQ(resultsColumnHeaders(ws).size(), kResultsColumnHeaders.size());
    // The log ends with the results table, one row per τ after its header.
    ASSERT_GE(outcome.log.size(), std::size_t(ws.n_tau) + 1);
    EXPECT_EQ(outcome.log[outcome.log.size() - std::size_t(ws.n_tau) - 1],
        " \t Tau  \t   ADEV  \t   ADEV_Min \t   ADEV_Max \t    MDEV \t      TDEV \t  HDEV");
}

TEST(OptionalStatisticResults, GreenhallBoundsEveryDeviationForTheNoiseInForce)
{
    // Random-walk FM data with that noise chosen, as phase data too (the code
    // in force is then two below the chosen one).
    for (const bool phase : { false, true }) {
        SCOPED_TRACE(phase);
        const int listIndex = phase ? 2 : 0;
        AnalysisWorkspace ws = preprocessedWorkspace(randomWalk(3000, 5), listIndex);
        const ProcessSettings settings { .tau0 = 2.0,
            .confidence = 0.9,
            .phaseToFrequency = phase,
            .tauGrid = { TauGrid::Kind::Decade },
            .confidenceMethod = ConfidenceMethod::Greenhall };
        const ProcessOutcome outcome = runProcess(settings, ws);
        ASSERT_TRUE(outcome.completed);
        EXPECT_EQ(count(outcome.log, "Confidence intervals: Greenhall EDF"), 1u);
        const long N = ws.n_points;
        const int alpha = -ws.noise_code - 1;
        const std::vector<std::size_t> factors = averagingFactors(settings.tauGrid, std::size_t(N));
        ASSERT_EQ(factors.size(), std::size_t(ws.n_tau));
        for (std::size_t i = 1; i <= factors.size(); ++i) {
            const long m = long(factors[i - 1]);
            const double allan = greenhallEdf(OverlappingVariance::Allan, alpha, m, N);
            const double modified = greenhallEdf(OverlappingVariance::Modified, alpha, m, N);
            const double hadamard = greenhallEdf(OverlappingVariance::Hadamard, alpha, m, N);
            EXPECT_EQ(ws.degl(i), allan);
            EXPECT_EQ(ws.mdev_ci.edf(i), modified);
            EXPECT_EQ(ws.tdev_ci.edf(i), modified);
            EXPECT_EQ(ws.hdev_ci.edf(i), hadamard);
            const std::string at = "m = " + std::to_string(m);
            expectBounds(ws.adev(i), allan, 0.9, ws.siginf(i), ws.sigsup(i), "ADEV " + at);
            expectBounds(ws.mdev(i), modified, 0.9, ws.mdev_ci.lower(i), ws.mdev_ci.upper(i), "MDEV " + at);
            expectBounds(ws.tdev(i), modified, 0.9, ws.tdev_ci.lower(i), ws.tdev_ci.upper(i), "TDEV " + at);
            expectBounds(ws.hdev(i), hadamard, 0.9, ws.hdev_ci.lower(i), ws.hdev_ci.upper(i), "HDEV " + at);
            // The bars end at the bounds.
            EXPECT_DOUBLE_EQ(ws.adev(i) - ws.lbar(i), ws.siginf(i));
            EXPECT_DOUBLE_EQ(ws.adev(i) + ws.hbar(i), ws.sigsup(i));
        }
    }
}

TEST(OptionalStatisticResults, TheNoiseIdentifiedAtEachTauSetsTheCodeOfEveryBound)
{
    // White PM at short τ turning into random-walk FM at long τ: the sum of
    // the two noises, the walk small enough to show only at long τ.
    const std::vector<double> pm = powerLawNoise(20000, 2.0, 11);
    const std::vector<double> walk = powerLawNoise(20000, -2.0, 12);
    std::vector<double> data(pm.size());
    for (std::size_t k = 0; k < data.size(); ++k)
        data[k] = pm[k] + 0.003 * walk[k];
    for (const ConfidenceMethod method : { ConfidenceMethod::Simple, ConfidenceMethod::Greenhall }) {
        SCOPED_TRACE(confidenceMethodName(method));
        AnalysisWorkspace ws = preprocessedWorkspace(data, 2);
        const ProcessSettings settings {
            .tau0 = 1.0, .confidence = 0.68, .confidenceMethod = method, .identifyNoisePerTau = true
        };
        const ProcessOutcome outcome = runProcess(settings, ws);
        ASSERT_TRUE(outcome.completed);
        EXPECT_EQ(count(outcome.log, "Noise identified per τ"), 1u);
        EXPECT_EQ(count(outcome.log, "The error bars were computed for a : noise identified at each τ "), 1u);

        const std::vector<double> z = centred(ws);
        const std::vector<std::size_t> factors = averagingFactors({}, z.size());
        const std::vector<IdentifiedNoise> expected = identifyNoisePerFactor(z, factors);
        ASSERT_EQ(ws.identified_noise.size(), expected.size());
        for (std::size_t i = 1; i <= factors.size(); ++i) {
            const IdentifiedNoise& noise = ws.identified_noise[i - 1];
            EXPECT_EQ(noise.alpha, expected[i - 1].alpha);
            EXPECT_EQ(noise.method, expected[i - 1].method);
            EXPECT_EQ(ws.bruit(i), -noise.alpha - 1);
            const double m = double(factors[i - 1]);
            const double edf = method == ConfidenceMethod::Simple
                ? referenceAdevEdf(-noise.alpha - 1, m, double(z.size()) + 1.0)
                : greenhallEdf(OverlappingVariance::Allan, noise.alpha, long(m), long(z.size()));
            EXPECT_NEAR(ws.degl(i), edf, 1e-9 * edf) << m;
        }
        // The mixture is told apart: white PM first, random-walk FM last.
        EXPECT_EQ(ws.identified_noise.front().alpha, 2);
        EXPECT_EQ(ws.identified_noise.back().alpha, -2);
    }
}

// Frequency and phase data times 2^1000 (1e301) or 2^−1000 (1e−301): Process
// identifies the noise per τ exactly as for the data themselves, lag-1 and
// α = −1 at long τ for flicker FM, where the sums of squares once left the
// range of double and every τ fell back to B1 and white FM.
TEST(OptionalStatisticResults, TheNoiseIdentifiedPerTauDoesNotDependOnAPowerOfTwoScale)
{
    // Flicker FM, and its phase (the running sum), each with its largest
    // value in [1, 2).
    const auto normalised = [](std::vector<double> values) {
        double largest = 0.0;
        for (const double v : values)
            largest = std::max(largest, std::abs(v));
        for (double& v : values)
            v = std::ldexp(v, -std::ilogb(largest));
        return values;
    };
    const std::vector<double> frequency = normalised(powerLawNoise(8192, -1.0, 31));
    std::vector<double> phase(frequency.size() + 1, 0.0);
    for (std::size_t k = 0; k < frequency.size(); ++k)
        phase[k + 1] = phase[k] + frequency[k];
    phase = normalised(phase);
    struct Case {
        const char* name;
        const std::vector<double>& data;
        bool phaseToFrequency;
    };
    const Case cases[] = { { "frequency", frequency, false }, { "phase", phase, true } };
    for (const Case& c : cases) {
        const auto identified = [&c](int shift) {
            std::vector<double> data(c.data.size());
            for (std::size_t k = 0; k < data.size(); ++k) {
                data[k] = std::ldexp(c.data[k], shift);
                EXPECT_EQ(std::ldexp(data[k], -shift), c.data[k]) << "the scaled data are exact at " << k;
            }
            AnalysisWorkspace ws = preprocessedWorkspace(std::move(data));
            const ProcessSettings settings {
                .tau0 = 1.0, .phaseToFrequency = c.phaseToFrequency, .identifyNoisePerTau = true
            };
            EXPECT_TRUE(runProcess(settings, ws).completed);
            return ws.identified_noise;
        };
        const std::vector<IdentifiedNoise> unscaled = identified(0);
        ASSERT_FALSE(unscaled.empty()) << c.name;
        const auto longest = std::find_if(unscaled.rbegin(), unscaled.rend(),
            [](const IdentifiedNoise& noise) { return noise.method == NoiseIdMethod::Lag1; });
        ASSERT_NE(longest, unscaled.rend()) << c.name;
        EXPECT_EQ(longest->alpha, -1) << c.name << ": flicker FM at the longest lag-1 τ";
        for (const int shift : { 1000, -1000 }) {
            SCOPED_TRACE(std::string(c.name) + " times 2^" + std::to_string(shift));
            const std::vector<IdentifiedNoise> noises = identified(shift);
            ASSERT_EQ(noises.size(), unscaled.size());
            for (std::size_t i = 0; i < noises.size(); ++i) {
                EXPECT_EQ(noises[i].alpha, unscaled[i].alpha) << i;
                EXPECT_EQ(noises[i].method, unscaled[i].method) << i;
                EXPECT_EQ(noises[i].averages, unscaled[i].averages) << i;
                EXPECT_EQ(std::bit_cast<std::uint64_t>(noises[i].estimate),
                    std::bit_cast<std::uint64_t>(unscaled[i].estimate))
                    << i << ": " << noises[i].estimate << " against " << unscaled[i].estimate;
            }
        }
    }
}

TEST(OptionalStatisticResults, TotalDeviationIsDividedByTheBiasOfTheNoiseInForce)
{
    struct Case {
        int listIndex; // of the noise type in force
        bool relative;
        bool corrected;
    };
    const Case cases[] = { { 0, false, true }, { 1, true, true }, { 2, false, false }, { 4, true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listIndex);
        AnalysisWorkspace ws = preprocessedWorkspace(scaled(randomWalk(4000, 9), 1e-12, 5.0), c.listIndex);
        const ProcessSettings settings { .tau0 = 0.5,
            .confidence = 0.95,
            .relative = c.relative,
            .confidenceMethod = ConfidenceMethod::Greenhall,
            .totalDeviation = true };
        const ProcessOutcome outcome = runProcess(settings, ws);
        ASSERT_TRUE(outcome.completed);
        ASSERT_EQ(ws.totdev.size(), std::size_t(ws.n_tau));
        EXPECT_EQ(ws.totdev_bias_corrected, c.corrected);
        EXPECT_EQ(count(outcome.log,
                      c.corrected ? "Total deviation (TOTDEV) computed, corrected for the bias of the noise in force"
                                  : "Total deviation (TOTDEV) computed"),
            1u);
        const std::vector<double> z = centred(ws);
        const std::vector<std::size_t> factors = averagingFactors({}, z.size());
        const std::vector<double> raw = totalDeviations(z, 0.5, factors);
        const int alpha = -ws.noise_code - 1;
        const double T = double(z.size()) * 0.5;
        const double scale = c.relative ? std::abs(ws.mu.scalar()) : 1.0;
        for (std::size_t i = 1; i <= factors.size(); ++i) {
            const double tau = ws.tau(i);
            const double bias = c.corrected ? totalVarianceBiasFactor(alpha, tau, T) : 1.0;
            const double expected = raw[i - 1] / scale / std::sqrt(bias);
            EXPECT_NEAR(ws.totdev(i), expected, 1e-12 * expected) << tau;
            const double edf = totalDeviationEdf(alpha, tau, T);
            if (std::isfinite(edf) && edf > 0.0)
                expectBounds(ws.totdev(i), edf, 0.95, ws.totdev_ci.lower(i), ws.totdev_ci.upper(i), "TOTDEV");
            else
                EXPECT_TRUE(std::isnan(ws.totdev_ci.lower(i)) && std::isnan(ws.totdev_ci.upper(i)));
        }
    }
}

TEST(OptionalStatisticResults, TheSecondTableGivesTheTermCountsAndTheOptionalColumns)
{
    AnalysisWorkspace ws = preprocessedWorkspace(whiteNoise(1000, 4), 2);
    const ProcessOutcome outcome
        = runProcess({ .tau0 = 1.0, .confidence = 0.68, .identifyNoisePerTau = true, .totalDeviation = true }, ws);
    ASSERT_TRUE(outcome.completed);
    const std::vector<std::string> headers = resultsColumnHeaders(ws);
    const std::vector<std::string> further(headers.begin() + long(kResultsColumnHeaders.size()), headers.end());
    EXPECT_EQ(further, (std::vector<std::string> { "Alpha", "Alpha_Est", "Noise_ID", "TOTDEV", "TOTDEV_N" }));
    const std::size_t K = std::size_t(ws.n_tau);
    ASSERT_GT(outcome.log.size(), K + 1);
    EXPECT_EQ(outcome.log[outcome.log.size() - K - 1],
        " \t Tau  \t     M1 \t     M2 \t     M3 \t Alpha \t Alpha_Est \t Noise_ID \t TOTDEV \t TOTDEV_N");
    for (std::size_t i = 1; i <= K; ++i) {
        const std::string& row = outcome.log[outcome.log.size() - K - 1 + i];
        const DeviationTermCounts& m = ws.terms[i - 1];
        const IdentifiedNoise& noise = ws.identified_noise[i - 1];
        const std::string expected = cformat("%12.8g\t%12zu\t%12zu\t%12zu\t%12d\t%12.8g\t%12s\t%12.8g\t%12zu",
            ws.tau(i), m.M1, m.M2, m.M3, noise.alpha, noise.estimate,
            std::string(noiseIdMethodName(noise.method)).c_str(), ws.totdev(i), ws.totdev_terms.at(i - 1));
        // Without gaps every TOTDEV value rests on the N − 1 interior boundaries.
        EXPECT_EQ(ws.totdev_terms.at(i - 1), 999u) << i;
        EXPECT_EQ(row, expected) << i;
    }
    // A run without the options clears them again.
    const ProcessOutcome plain = runProcess({ .tau0 = 1.0, .confidence = 0.68 }, ws);
    ASSERT_TRUE(plain.completed);
    EXPECT_TRUE(ws.identified_noise.empty());
    EXPECT_TRUE(ws.totdev.empty());
    EXPECT_TRUE(ws.totdev_terms.empty());
    EXPECT_TRUE(optionalResultsColumns(ws).empty());
}

TEST(OptionalStatisticResults, ANoiseTypeThatTheIdentificationContradictsIsNamedOnce)
{
    // 4000 white FM values: bars for flicker PM (or random-walk FM) are
    // contradicted at the short τ, where lag-1 has many averages; bars for
    // white FM, or per τ, are not. An estimate near 0 lies beyond flicker
    // PM's 0.5 + 3 · 4.5/√M with more than 729 averages (τ = 1, 2, 4), beyond
    // random-walk FM's 0.5 + 3 · 2/√M with more than 16, so wherever lag-1
    // has its 30 (τ = 1 … 133 on the grid of every factor).
    struct Case {
        int listIndex;
        bool perTau;
        TauGrid grid;
        const char* notice; // the log's line, "" for none
    };
    const Case cases[] = {
        { 2, false, {}, "" },
        { 2, true, {}, "" },
        { 3, false, {},
            "The noise identified at tau = 1, 2, 4 is not the Flicker PM of the error bars: for bars of the "
            "noise at each tau, choose \"per τ (identified)\" (Noise Type) and \"every deviation (Greenhall EDF)\" "
            "(Options…)" },
        { 0, false, { TauGrid::Kind::All },
            "The noise identified at tau = 1, 2, 3, 4, 5, 6, 7, 8 and 125 more is not the Random Walk FM of the error "
            "bars: for bars of the noise at each tau, choose \"per τ (identified)\" (Noise Type) and \"every deviation "
            "(Greenhall EDF)\" (Options…)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.listIndex << (c.perTau ? " per tau " : " ") << tauGridName(c.grid));
        AnalysisWorkspace ws = preprocessedWorkspace(whiteNoise(4000, 12), c.listIndex);
        const ProcessOutcome outcome
            = runProcess({ .tau0 = 1.0, .confidence = 0.68, .tauGrid = c.grid, .identifyNoisePerTau = c.perTau }, ws);
        ASSERT_TRUE(outcome.completed);
        const auto notices = std::count_if(outcome.log.begin(), outcome.log.end(),
            [](const std::string& line) { return line.rfind("The noise identified at tau = ", 0) == 0; });
        const std::optional<std::string> notice = mixedNoiseNotice(ws);
        if (*c.notice == '\0') {
            EXPECT_EQ(notices, 0);
            EXPECT_FALSE(notice);
            EXPECT_TRUE(ws.noise_check.empty());
            continue;
        }
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(count(outcome.log, c.notice), 1u);
        ASSERT_TRUE(notice);
        EXPECT_EQ(*notice, c.notice);
        // The bars stay those of the type in force; the identification is
        // kept for the Results page, beside the code of every τ.
        const int code = 1 - c.listIndex;
        for (int i = 1; i <= ws.n_tau; ++i)
            EXPECT_EQ(ws.bruit(std::size_t(i)), code);
        EXPECT_EQ(ws.noise_check.size(), std::size_t(ws.n_tau));
        const std::vector<std::string> headers = resultsColumnHeaders(ws);
        EXPECT_EQ(std::vector<std::string>(headers.begin() + long(kResultsColumnHeaders.size()), headers.end()),
            (std::vector<std::string> { "Alpha", "Alpha_Est", "Noise_ID" }));
    }
}
