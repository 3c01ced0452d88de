#include "analysis/preprocess.h"

#include "analysis/basic_statistics.h"
#include "analysis/noise_selection.h"
#include "analysis/spectral_estimate.h"
#include "common/c_format.h"

#include <cmath>

namespace {

constexpr const char* kNoSpectralPredictionText
    = "The power spectrum of the data is zero at some of its lowest frequencies\n"
      "(constant data?), so it cannot be fitted with a line.\n"
      "The noise type cannot be predicted; the noise type in force is kept.";

void removeOutliers(AnalysisWorkspace& ws, PreprocessOutcome& outcome)
{
    const double mu = ws.mu.scalar();
    const double limit = 3.0 * ws.data_std.scalar();
    std::vector<double> kept = allocateValues(ws.data.name(), 0);
    kept.reserve(ws.data.size());
    long removed = 0;
    for (double x : ws.data.values()) {
        if (std::abs(x - mu) > limit)
            ++removed;
        else
            kept.push_back(x);
    }
    ws.n_outliers = removed;
    outcome.log.push_back(cformat("number of removed outliers is %d", static_cast<int>(removed)));
    ws.data.assign(std::move(kept));
}

void predictNoiseType(const SpectralEstimate& spectrum, AnalysisWorkspace& ws, PreprocessOutcome& outcome)
{
    if (!spectrum.fitted) {
        outcome.warning = warningMessage(kNoSpectralPredictionText);
        return;
    }
    for (std::string& line : spectralFitLogLines(spectrum.b))
        outcome.log.push_back(std::move(line));
    const int index = noiseIndexFromSpectralSlope(spectrum.b);
    chooseNoiseType(ws, index);
    outcome.log.push_back(ws.noise_name);
    outcome.predictedNoiseIndex = index;
}

} // namespace

PreprocessOutcome runPreProcess(const PreprocessSettings& settings, AnalysisWorkspace& ws)
{
    PreprocessOutcome outcome;

    std::vector<double> scaled = allocateValues(ws.data.name(), ws.raw_data.size());
    for (std::size_t i = 0; i < scaled.size(); ++i)
        scaled[i] = settings.c * ws.raw_data.values()[i] + settings.a;
    ws.data.assign(std::move(scaled));
    ws.mu.setScalar(mean(ws.data.values()));
    ws.data_mu.setScalar(ws.mu.scalar());
    ws.data_std.setScalar(sampleStandardDeviation(ws.data.values()));

    if (settings.removeOutliers)
        removeOutliers(ws, outcome);
    ws.n_points = static_cast<long>(ws.data.size());

    if (ws.data.size() < kMinPreprocessSamples) {
        outcome.warning = warningMessage(kTooShortForPreprocessText);
        return outcome;
    }

    SpectralEstimate spectrum = estimateSpectrum(ws.data.values());
    ws.lf = std::move(spectrum.lf);
    ws.lP = std::move(spectrum.lP);
    ws.f1 = std::move(spectrum.f1);
    ws.b.setScalar(spectrum.b);
    outcome.spectrumComputed = true;
    predictNoiseType(spectrum, ws, outcome);

    ws.preprocessed = true;
    ws.bars_computed = false;
    ws.processed = false;
    ws.fitted = false;
    outcome.completed = true;
    outcome.statuses = { { 0, kPreprocessDoneStatus }, { 1, kPreprocessNextStatus } };
    outcome.commandStage = 2;
    return outcome;
}
