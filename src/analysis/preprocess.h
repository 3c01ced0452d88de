#pragma once

#include "analysis/command_defaults.h"
#include "analysis/workspace.h"
#include "common/command_outcome.h"
#include "common/progress_sink.h"

#include <optional>

// What the PreProcess command reads from its controls. The window passes c = 1
// when "Multiply by c =" is unchecked and a = 0 when "Add a Constant a =" is.
struct PreprocessSettings {
    double c = kDefaultMultiplier.value; // "Multiply by c ="
    double a = kDefaultAddedConstant.value; // "Add a Constant a ="
    bool removeOutliers = false; // "Remove Outliers"
};

// Fewer samples than this after outlier removal leave no spectrum to fit.
inline constexpr std::size_t kMinPreprocessSamples = 6;

inline constexpr const char* kTooShortForPreprocessText = "Data length is < 6.\nProcessing will not continue.";
inline constexpr const char* kPreprocessDoneStatus = "PreProcess is Over !";
inline constexpr const char* kPreprocessNextStatus = "You can Start The STD Computation by pressing Process !";
inline constexpr const char* kPreprocessingCaption = " PreProcessing the data ... ";
inline constexpr const char* kPreprocessCancelledText = "PreProcess cancelled: the data are as before.";

// What the window shows after PreProcess. Completed when the command ran to
// its end: the flags are set, the stage becomes 2 and both status panels take
// their texts. The warning is the refusal of a series shorter than 6 samples,
// or the notice that the spectrum names no noise type (the command has then
// completed).
struct PreprocessOutcome : CommandOutcome {
    // Whether the spectrum fields were replaced (the spectrum plot is redrawn).
    bool spectrumComputed = false;
    // The "Noise Type" entry to select (without running its change handler),
    // when the spectrum predicted one.
    std::optional<int> predictedNoiseIndex;
};

// The PreProcess command on ws.raw_data:
//   data = c · raw_data + a; mu and data_std (sample, n − 1) of that series;
//   with removeOutliers, a single pass deletes every x with |x − mu| > 3 data_std
//   (mu and data_std are not recomputed); n_points = length of data.
// Below 6 samples it stops there with the warning "Data length is < 6. …"; the
// fields written so far keep their values, flags, stage and noise type do not
// change. Otherwise the spectrum of the first 40 000 samples is fitted, its slope
// sets the noise type in force (unless the periodogram is zero among the fitted
// points: then the noise type in force is kept and a notice says why), and the
// flags become preprocessed = true, bars_computed = processed = fitted = false.
// The passes over the series report to `progress` now and then; a cancel
// request there stops the command before it has written anything: the outcome
// is cancelled, with kPreprocessCancelledText in its log.
PreprocessOutcome runPreProcess(
    const PreprocessSettings& settings, AnalysisWorkspace& ws, ProgressSink& progress = noProgress());
