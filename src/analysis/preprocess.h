#pragma once

#include "analysis/command_defaults.h"
#include "analysis/drift_removal.h"
#include "analysis/outlier_tests.h"
#include "common/command_outcome.h"
#include "common/progress_sink.h"
#include "workspace/workspace.h"

#include <optional>

// What the PreProcess command reads from its controls. The window passes c = 1
// when "Multiply by c =" is unchecked and a = 0 when "Add a Constant a =" is.
struct PreprocessSettings {
    double c = kDefaultMultiplier.value; // "Multiply by c ="
    double a = kDefaultAddedConstant.value; // "Add a Constant a ="
    bool removeOutliers = false; // "Remove Outliers"
    OutlierTest outlierTest = OutlierTest::ThreeSigma; // "Outliers": 3 sigma or k × MAD
    double outlierK = kDefaultOutlierK; // k of k × MAD
    OutlierAction outlierAction = OutlierAction::Remove; // what becomes of an outlier
    DriftModel removeDrift = DriftModel::None; // "Remove drift"
    // Process's "Tau(0)" and "Phase to Frequency", which the drift's log line
    // reads (a linear drift of frequency data is also given per day), and the
    // list entry of the prediction (converted for phase data).
    double tau0 = kDefaultTau0.value;
    bool phaseData = false;
};

// Fewer samples than this after outlier removal leave no spectrum to fit.
inline constexpr std::size_t kMinPreprocessSamples = 6;

inline constexpr const char* kTooShortForPreprocessText = "Data length is < 6.\nProcessing will not continue.";
inline constexpr const char* kPreprocessDoneStatus = "PreProcess is Over !";
inline constexpr const char* kPreprocessNextStatus = "You can Start The STD Computation by pressing Process !";
inline constexpr const char* kPreprocessingCaption = " PreProcessing the data ... ";
inline constexpr const char* kPreprocessCancelledText = "PreProcess cancelled: the data are as before.";
inline constexpr const char* kZeroMadText
    = "The median absolute deviation (MAD) of the data is 0: more than half of the samples\n"
      "lie at the median, so k x MAD cannot tell an outlier.\n"
      "Use the 3 sigma test, or no outlier test.";

// What the window shows after PreProcess. Completed when the command ran to
// its end: the flags are set, the stage becomes 2 and both status panels take
// their texts. The warning is the refusal of a series shorter than 6 samples,
// or the notice that the spectrum names no noise type (the command has then
// completed).
struct PreprocessOutcome : CommandOutcome {
    // Whether the spectrum fields were replaced (the spectrum plot is redrawn).
    bool spectrumComputed = false;
    // The "Noise Type" entry to select (without running its change handler),
    // when the spectrum predicted one: the noise of the frequency series, the
    // prediction lowered by two for phase data (noiseCodeInForce).
    std::optional<int> predictedNoiseIndex;
};

// The PreProcess command on ws.raw_data, whose NaN samples are gaps (see gaps.h):
//   data = c · raw_data + a (a gap stays a gap); with removeDrift, the drift
//   polynomial fitted over the valid samples is taken off (drift_removal.h);
//   mu and data_std (sample, n − 1) of the valid samples; with removeOutliers,
//   a single pass finds every x with |x − mu| > 3 data_std, or with the MAD
//   test |x − median| > k · 1.4826 · MAD (outlier_tests.h), and deletes each
//   or replaces it by a gap (mu and data_std are not recomputed); n_points =
//   length of data, n_gaps = its gaps.
// Refused before anything changes, with a "Kestra Warning": the MAD test with
// k not a number > 0, or data whose MAD is 0.
// Below 6 samples it stops there with the warning "Data length is < 6. …", and
// so it does when the longest stretch without gaps, the spectrum's input, is
// shorter; the fields written so far keep their values, flags, stage and noise
// type do not change. Otherwise the spectrum of the first 40 000 samples of
// that stretch (the whole series without gaps) is fitted, its slope
// sets the noise type in force (unless the periodogram is zero among the fitted
// points: then the noise type in force is kept and a notice says why), and the
// flags become preprocessed = true, bars_computed = processed = fitted = false.
// The passes over the series report to `progress` now and then; a cancel
// request there stops the command before it has written anything: the outcome
// is cancelled, with kPreprocessCancelledText in its log.
PreprocessOutcome runPreProcess(
    const PreprocessSettings& settings, AnalysisWorkspace& ws, ProgressSink& progress = noProgress());
