#pragma once

#include "analysis/command_defaults.h"
#include "common/command_outcome.h"
#include "workspace/workspace.h"

#include <optional>

// What the Fit command reads from the "Fit with a Line" group.
struct FitSettings {
    int removeFromBegin = kDefaultPointsLeftOutAtStart; // "From the begining": points left out at the short-τ end
    int removeFromEnd = kDefaultPointsLeftOutAtEnd; // "From the End": points left out at the long-τ end
    std::optional<double> fixedSlope = std::nullopt; // "Fixed Slope = ", when checked
};

inline constexpr const char* kTwoPointsNeededText = "You need at least 2 points to fit a line";

// What the window shows after a fit. Completed when pente, stab and sig_fit
// are stored and fitted is true; the window then draws the line when "Show the
// Line" is checked. The warning is a refusal (nothing changed), or, after a
// completed fit, the notice that the error bars were computed for another noise
// type than the slope names. A fit writes no status text and sets no stage.
struct FitOutcome : CommandOutcome { };

// The noise code named by an ADEV slope s. ADEV ∝ τ^(μ/2) with μ = −α − 1, the
// noise code, for Random Walk FM … Flicker PM (White PM also gives μ ≈ −2), so
// J = floor(2 s + 0.5) (halves upward), clamped to −3 … 1. s must be finite.
int noiseCodeFromAdevSlope(double s);

// The Fit command: a straight line through (ln tau(i), ln adev(i)) for
// i = removeFromBegin + 1 … n_tau − removeFromEnd, by least squares (Householder
// QR with column pivoting) or with the fixed slope, whose intercept is then the
// mean of ln adev − slope · ln tau. Writes pente (slope), stab (the line at
// τ = 1) and sig_fit = stab · tau^pente at every averaging time, logs them and
// the noise type the slope names, and sets fitted.
// Refused with a "Kestra Warning", before anything changes: a count of points
// to remove outside 0 … n_tau, fewer than 2 points left, a fixed slope that is
// not a finite number, or a tau or adev in the fitted range that is zero,
// negative or not finite (its logarithm has no meaning).
FitOutcome fitSigmaTau(const FitSettings& settings, AnalysisWorkspace& ws);

// The first of those refusals, which need only the counts of points to remove:
// the window checks them before it reads the fixed slope's box.
std::optional<UserMessage> fitRangeRefusal(const FitSettings& settings, const AnalysisWorkspace& ws);
