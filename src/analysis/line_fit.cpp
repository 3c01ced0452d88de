#include "analysis/line_fit.h"

#include "common/c_format.h"
#include "workspace/noise_types.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

std::optional<UserMessage> fitRangeRefusal(const FitSettings& settings, const AnalysisWorkspace& ws)
{
    const int K = ws.n_tau;
    const int b = settings.removeFromBegin;
    const int e = settings.removeFromEnd;
    if (b < 0 || b > K)
        return warningMessage(cformat("You cann't remove %d points from the begining", b));
    if (e < 0 || e > K)
        return warningMessage(cformat("You cann't remove %d points from the end", e));
    if (K - b - e < 2)
        return warningMessage(kTwoPointsNeededText);
    return std::nullopt;
}

namespace {

std::optional<UserMessage> refusal(const FitSettings& settings, const AnalysisWorkspace& ws)
{
    if (std::optional<UserMessage> outOfRange = fitRangeRefusal(settings, ws))
        return outOfRange;
    const int K = ws.n_tau;
    const int b = settings.removeFromBegin;
    const int e = settings.removeFromEnd;
    if (settings.fixedSlope && !std::isfinite(*settings.fixedSlope))
        return warningMessage(cformat("The fixed slope %g is not a number a line can have.", *settings.fixedSlope));
    for (int i = b + 1; i <= K - e; ++i) {
        for (const NamedVector* v : { &ws.tau, &ws.adev }) {
            const double value = (*v)(static_cast<std::size_t>(i));
            if (!(std::isfinite(value) && value > 0.0))
                return warningMessage(cformat("%s(%d) = %g cannot be fitted: its logarithm is undefined.\n"
                                              "Remove the point from the fit.",
                    v->name().c_str(), i, value));
        }
    }
    return std::nullopt;
}

struct Line {
    double slope;
    double intercept; // at ln τ = 0
};

// Unweighted least squares for y ≈ a + p·x, rows [1, xᵢ]; with two points the
// line passes through both.
Line freeLine(const Eigen::VectorXd& x, const Eigen::VectorXd& y)
{
    Eigen::MatrixXd A(x.size(), 2);
    A.col(0).setOnes();
    A.col(1) = x;
    const Eigen::Vector2d p = A.colPivHouseholderQr().solve(y);
    return { p(1), p(0) };
}

Line fixedLine(double slope, const Eigen::VectorXd& x, const Eigen::VectorXd& y)
{
    return { slope, (y - slope * x).mean() };
}

} // namespace

int noiseCodeFromAdevSlope(double s)
{
    const double J = std::floor(2.0 * s + 0.5);
    return static_cast<int>(std::clamp(J, static_cast<double>(kMinNoiseCode), static_cast<double>(kMaxNoiseCode)));
}

FitOutcome fitSigmaTau(const FitSettings& settings, AnalysisWorkspace& ws)
{
    FitOutcome outcome;
    if ((outcome.warning = refusal(settings, ws)))
        return outcome;

    const int K = ws.n_tau;
    const int first = settings.removeFromBegin + 1;
    const int n = K - settings.removeFromBegin - settings.removeFromEnd;
    Eigen::VectorXd x(n), y(n);
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(first + k);
        x(k) = std::log(ws.tau(i));
        y(k) = std::log(ws.adev(i));
    }

    const Line line = settings.fixedSlope ? fixedLine(*settings.fixedSlope, x, y) : freeLine(x, y);
    const double stab = std::exp(line.intercept);
    ws.pente.setScalar(line.slope);
    ws.stab.setScalar(stab);
    ws.fit_left_out_begin = settings.removeFromBegin;
    ws.fit_left_out_end = settings.removeFromEnd;
    ws.fit_fixed_slope = settings.fixedSlope;
    if (settings.fixedSlope) {
        outcome.log.push_back(cformat("Sigma(tau) is fitted with a line of a fixed slope = %g ", line.slope));
    } else {
        outcome.log.push_back("ADEV(tau) is fitted with a line :");
        outcome.log.push_back(cformat("The Solpe of the line is =%g ", line.slope));
    }
    outcome.log.push_back(cformat("The fit result is ADEV(tau=1) = Stability =%g ", stab));

    ws.sig_fit.assign(static_cast<std::size_t>(K), 0.0);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(K); ++i)
        ws.sig_fit(i) = stab * std::pow(ws.tau(i), line.slope);

    const int J = noiseCodeFromAdevSlope(line.slope);
    outcome.log.push_back(cformat("This slope presents a noise type close to a %s ", noiseNameFromCode(J).c_str()));
    if (J == -2)
        outcome.log.push_back(cformat("Or %s", std::string(noise_names[4]).c_str()));

    // White PM error bars raise no notice, whatever the slope: White and Flicker
    // PM give nearly the same ADEV slope. Bars computed for the noise
    // identified at each τ were computed for no single type to compare.
    if (ws.identified_noise.empty() && ws.noise_code != J && ws.noise_code != kMinNoiseCode)
        outcome.warning = warningMessage(cformat("The Error bars were computed for\na %s.\n"
                                                 "This is different from the Allan STD predicted Noise",
            noiseNameFromCode(ws.noise_code).c_str()));
    ws.fitted = true;
    outcome.completed = true;
    return outcome;
}
