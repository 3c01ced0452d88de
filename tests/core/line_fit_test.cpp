#include "analysis/line_fit.h"
#include "support/random_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A line recovered from points that lie on it, through a few logarithms,
// exponentials and a QR solve: a few roundings relative.
constexpr double kFewRoundings = 1e-12;

// A workspace as Process leaves it, with adev = stab · tau^slope, or the given values.
AnalysisWorkspace processed(const std::vector<double>& adev, int noiseCode = -1)
{
    AnalysisWorkspace ws;
    ws.n_tau = static_cast<int>(adev.size());
    ws.tau.assign(adev.size(), 0.0);
    for (std::size_t i = 1; i <= adev.size(); ++i)
        ws.tau(i) = std::ldexp(1.0, static_cast<int>(i) - 1);
    ws.adev.assign(adev);
    ws.noise_code = noiseCode;
    return ws;
}

std::vector<double> powerLaw(std::size_t K, double stab, double slope)
{
    std::vector<double> adev;
    for (std::size_t i = 0; i < K; ++i)
        adev.push_back(stab * std::pow(std::ldexp(1.0, static_cast<int>(i)), slope));
    return adev;
}

} // namespace

TEST(LineFit, RefusesPointCountsAndValuesItCannotFit)
{
    struct Case {
        FitSettings settings;
        std::vector<double> adev;
        const char* text;
    };
    const std::vector<double> five = powerLaw(5, 1e-11, -0.5);
    std::vector<double> zeroInside = five, negativeInside = five, nanInside = five;
    zeroInside[1] = 0.0;
    negativeInside[2] = -1e-12;
    nanInside[0] = std::nan("");
    const Case cases[] = {
        { { .removeFromBegin = -1, .removeFromEnd = 1 }, five, "You cann't remove -1 points from the begining" },
        { { .removeFromBegin = 6, .removeFromEnd = 0 }, five, "You cann't remove 6 points from the begining" },
        { { .removeFromBegin = 0, .removeFromEnd = 6 }, five, "You cann't remove 6 points from the end" },
        { { .removeFromBegin = 0, .removeFromEnd = -2 }, five, "You cann't remove -2 points from the end" },
        { { .removeFromBegin = 5, .removeFromEnd = 0 }, five, "You need at least 2 points to fit a line" },
        { { .removeFromBegin = 2, .removeFromEnd = 2 }, five, "You need at least 2 points to fit a line" },
        { { .removeFromBegin = 0, .removeFromEnd = 1 }, zeroInside,
            "adev(2) = 0 cannot be fitted: its logarithm is undefined.\nRemove the point from the fit." },
        { { .removeFromBegin = 0, .removeFromEnd = 1 }, negativeInside,
            "adev(3) = -1e-12 cannot be fitted: its logarithm is undefined.\nRemove the point from the fit." },
        { { .removeFromBegin = 0, .removeFromEnd = 1 }, nanInside,
            "adev(1) = nan cannot be fitted: its logarithm is undefined.\nRemove the point from the fit." },
        { { .removeFromBegin = 0, .removeFromEnd = 1, .fixedSlope = std::nan("") }, five,
            "The fixed slope nan is not a number a line can have." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AnalysisWorkspace ws = processed(c.adev);
        const FitOutcome outcome = fitSigmaTau(c.settings, ws);
        EXPECT_FALSE(outcome.completed);
        ASSERT_TRUE(outcome.warning);
        EXPECT_EQ(*outcome.warning, (UserMessage { "Kestra Warning", c.text }));
        EXPECT_TRUE(outcome.log.empty());
        EXPECT_TRUE(ws.pente.empty() && ws.stab.empty() && ws.sig_fit.empty());
        EXPECT_FALSE(ws.fitted);
    }
}

TEST(LineFit, ZeroTauOrAdevOutsideTheFittedRangeIsFine)
{
    std::vector<double> adev = powerLaw(6, 2e-11, -0.5);
    adev.back() = 0.0; // left out by the default "From the End" = 1
    AnalysisWorkspace ws = processed(adev);
    ws.tau(1) = 0.0;
    const FitOutcome outcome = fitSigmaTau({ .removeFromBegin = 1, .removeFromEnd = 1 }, ws);
    EXPECT_TRUE(outcome.completed);
    EXPECT_NEAR(ws.pente.scalar(), -0.5, kFewRoundings);

    ws.tau(2) = -1.0;
    const FitOutcome refused = fitSigmaTau({ .removeFromBegin = 1, .removeFromEnd = 1 }, ws);
    ASSERT_TRUE(refused.warning);
    EXPECT_EQ(refused.warning->text,
        "tau(2) = -1 cannot be fitted: its logarithm is undefined.\nRemove the point from the fit.");
}

TEST(LineFit, FixedSlopeOnAnExactPowerLaw)
{
    AnalysisWorkspace ws = processed(powerLaw(8, 2e-11, -0.5));
    const FitOutcome outcome = fitSigmaTau({ .fixedSlope = -0.5 }, ws);
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(ws.pente.scalar(), -0.5);
    EXPECT_NEAR(ws.stab.scalar(), 2e-11, kFewRoundings * 2e-11);
    ASSERT_EQ(ws.sig_fit.size(), 8u); // the point left out too
    for (std::size_t i = 1; i <= 8; ++i)
        EXPECT_NEAR(ws.sig_fit(i), ws.adev(i), kFewRoundings * ws.adev(i)) << "i = " << i;
    EXPECT_EQ(outcome.log,
        (std::vector<std::string> { "Sigma(tau) is fitted with a line of a fixed slope = -0.5 ",
            "The fit result is ADEV(tau=1) = Stability =2e-11 ",
            "This slope presents a noise type close to a White FM " }));
    EXPECT_FALSE(outcome.warning); // bars for White FM
    EXPECT_TRUE(ws.fitted);
}

// The report states how the fit was made: a fit keeps its settings, and the
// next fit replaces them (a free slope leaves no fixed one behind).
TEST(LineFit, KeepsThePointsLeftOutAndTheFixedSlope)
{
    AnalysisWorkspace ws = processed(powerLaw(8, 2e-11, -0.5));
    ASSERT_TRUE(fitSigmaTau({ .removeFromBegin = 2, .removeFromEnd = 3, .fixedSlope = -0.5 }, ws).completed);
    EXPECT_EQ(ws.fit_left_out_begin, 2);
    EXPECT_EQ(ws.fit_left_out_end, 3);
    EXPECT_EQ(ws.fit_fixed_slope, std::optional<double>(-0.5));
    ASSERT_TRUE(fitSigmaTau({ .removeFromBegin = 1, .removeFromEnd = 0 }, ws).completed);
    EXPECT_EQ(ws.fit_left_out_begin, 1);
    EXPECT_EQ(ws.fit_left_out_end, 0);
    EXPECT_EQ(ws.fit_fixed_slope, std::nullopt);
}

TEST(LineFit, FreeSlopeOnAnExactPowerLaw)
{
    AnalysisWorkspace ws = processed(powerLaw(9, 3e-12, -1.0), -2);
    const FitOutcome outcome = fitSigmaTau({}, ws);
    ASSERT_TRUE(outcome.completed);
    EXPECT_NEAR(ws.pente.scalar(), -1.0, kFewRoundings);
    EXPECT_NEAR(ws.stab.scalar(), 3e-12, kFewRoundings * 3e-12);
    EXPECT_EQ(outcome.log,
        (std::vector<std::string> { "ADEV(tau) is fitted with a line :", "The Solpe of the line is =-1 ",
            "The fit result is ADEV(tau=1) = Stability =3e-12 ",
            "This slope presents a noise type close to a Flicker PM ", "Or White PM" }));
    EXPECT_FALSE(outcome.warning); // bars for Flicker PM
}

TEST(LineFit, FreeSlopeIsTheLeastSquaresLineOfTheChosenPoints)
{
    std::vector<double> adev = powerLaw(9, 1e-10, -0.5);
    const std::vector<double> noise = whiteNoise(9, 4);
    for (std::size_t i = 0; i < adev.size(); ++i)
        adev[i] *= std::exp(0.2 * noise[i]);
    AnalysisWorkspace ws = processed(adev);
    fitSigmaTau({ .removeFromBegin = 2, .removeFromEnd = 1 }, ws);

    // Closed-form regression of ln adev on ln tau over points 3 … 8.
    double sx = 0.0, sy = 0.0;
    for (std::size_t i = 3; i <= 8; ++i) {
        sx += std::log(ws.tau(i));
        sy += std::log(ws.adev(i));
    }
    const double mx = sx / 6.0, my = sy / 6.0;
    double sxy = 0.0, sxx = 0.0;
    for (std::size_t i = 3; i <= 8; ++i) {
        sxy += (std::log(ws.tau(i)) - mx) * (std::log(ws.adev(i)) - my);
        sxx += (std::log(ws.tau(i)) - mx) * (std::log(ws.tau(i)) - mx);
    }
    const double slope = sxy / sxx;
    EXPECT_NEAR(ws.pente.scalar(), slope, kFewRoundings);
    EXPECT_NEAR(std::log(ws.stab.scalar()), my - slope * mx, kFewRoundings);
}

TEST(LineFit, ThreePointsWithTheDefaultsGiveTheLineThroughTheFirstTwo)
{
    AnalysisWorkspace ws = processed({ 4e-11, 3.1e-11, 9e-12 });
    fitSigmaTau({}, ws);
    ASSERT_EQ(ws.sig_fit.size(), 3u);
    EXPECT_NEAR(ws.sig_fit(1), 4e-11, kFewRoundings * 4e-11);
    EXPECT_NEAR(ws.sig_fit(2), 3.1e-11, kFewRoundings * 3.1e-11);
    EXPECT_NEAR(ws.pente.scalar(), std::log2(3.1 / 4.0), kFewRoundings);
}

TEST(LineFit, SlopeNamesANoiseType)
{
    struct Case {
        double slope;
        int code;
    };
    const Case cases[] = { { 0.5, 1 }, { 0.25, 1 }, { 0.2499, 0 }, { -0.25, 0 }, { -0.2501, -1 }, { -0.75, -1 },
        { -0.7501, -2 }, { -1.0, -2 }, { -1.25, -2 }, { -1.2501, -3 }, { -2.0, -3 }, { 3.0, 1 } };
    for (const Case& c : cases)
        EXPECT_EQ(noiseCodeFromAdevSlope(c.slope), c.code) << "slope " << c.slope;
}

TEST(LineFit, WarnsWhenTheBarsWereComputedForAnotherNoise)
{
    struct Case {
        int barsCode;
        double slope;
        const char* warning; // "" for none
        bool perTau = false; // bars computed for the noise identified at each τ
    };
    const Case cases[] = {
        { -1, -1.0,
            "The Error bars were computed for\na White FM.\nThis is different from the Allan STD predicted Noise" },
        { 1, -0.5,
            "The Error bars were computed for\na Random Walk FM.\nThis is different from the Allan STD predicted "
            "Noise" },
        { -3, -1.0, "" },
        { -3, 0.5, "" },
        { -2, -1.0, "" },
        { -1, -0.5, "" },
        // After a run per τ, noise_code is only the fallback; no single type to warn of.
        { -2, -0.5, "", true },
        { 1, -1.0, "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.barsCode << ", slope " << c.slope);
        AnalysisWorkspace ws = processed(powerLaw(6, 1e-11, c.slope), c.barsCode);
        if (c.perTau)
            ws.identified_noise.assign(6, IdentifiedNoise { 0, 0.0, NoiseIdMethod::Lag1 });
        const FitOutcome outcome = fitSigmaTau({ .fixedSlope = c.slope }, ws);
        EXPECT_TRUE(outcome.completed);
        EXPECT_TRUE(ws.fitted);
        if (*c.warning == '\0') {
            EXPECT_FALSE(outcome.warning);
        } else {
            ASSERT_TRUE(outcome.warning);
            EXPECT_EQ(*outcome.warning, (UserMessage { "Kestra Warning", c.warning }));
        }
    }
}
