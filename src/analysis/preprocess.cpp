#include "analysis/preprocess.h"

#include "analysis/basic_statistics.h"
#include "analysis/noise_selection.h"
#include "analysis/spectral_estimate.h"
#include "common/c_format.h"
#include "common/command_cancelled.h"

#include <cmath>
#include <optional>

namespace {

constexpr const char* kNoSpectralPredictionText
    = "The power spectrum of the data is zero at some of its lowest frequencies\n"
      "(constant data?), so it cannot be fitted with a line.\n"
      "The noise type cannot be predicted; the noise type in force is kept.";

// The scaled series c · raw + a, written block by block.
std::vector<double> scaledSeries(
    const PreprocessSettings& settings, std::span<const double> raw, const SeriesPass& pass)
{
    std::vector<double> scaled = reserveValues("data", raw.size());
    pass.forEachBlock(raw.size(), [&](std::size_t begin, std::size_t end) {
        scaled.resize(end);
        for (std::size_t i = begin; i < end; ++i)
            scaled[i] = settings.c * raw[i] + settings.a;
    });
    return scaled;
}

// Deletes, in one pass, every x with |x − mu| > 3 sigma; the number removed.
long removeOutliers(std::vector<double>& data, double mu, double sigma, const SeriesPass& pass)
{
    const double limit = 3.0 * sigma;
    std::vector<double> kept = reserveValues("data", data.size());
    pass.forEachBlock(data.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (!(std::abs(data[i] - mu) > limit))
                kept.push_back(data[i]);
    });
    const auto removed = static_cast<long>(data.size() - kept.size());
    data = std::move(kept);
    return removed;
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

PreprocessOutcome runPreProcess(const PreprocessSettings& settings, AnalysisWorkspace& ws, ProgressSink& progress)
{
    return unlessCancelled<PreprocessOutcome>(kPreprocessCancelledText, [&] {
        PreprocessOutcome outcome;
        // The passes over the series share the bar equally: scaling, mean,
        // spread, and the outliers when asked. The spectrum of at most 40 000
        // samples is quick.
        ProgressThrottle throttle(progress);
        const int passes = settings.removeOutliers ? 4 : 3;
        const auto pass = [&](int k) { return SeriesPass { throttle, 100 * k / passes, 100 * (k + 1) / passes }; };
        std::vector<double> data = scaledSeries(settings, ws.raw_data.values(), pass(0));
        const double mu = mean(data, pass(1));
        const double sigma = sampleStandardDeviation(data, mu, pass(2));
        std::optional<long> outliers;
        if (settings.removeOutliers)
            outliers = removeOutliers(data, mu, sigma, pass(3));
        std::optional<SpectralEstimate> spectrum;
        if (data.size() >= kMinPreprocessSamples)
            spectrum = estimateSpectrum(data);

        // Nothing is written before this point, so a cancel leaves the workspace as it was.
        ws.data.assign(std::move(data));
        ws.mu.setScalar(mu);
        ws.data_mu.setScalar(mu);
        ws.data_std.setScalar(sigma);
        if (outliers) {
            ws.n_outliers = *outliers;
            outcome.log.push_back(cformat("number of removed outliers is %d", static_cast<int>(*outliers)));
        }
        ws.n_points = static_cast<long>(ws.data.size());
        if (!spectrum) {
            outcome.warning = warningMessage(kTooShortForPreprocessText);
            return outcome;
        }

        ws.lf = std::move(spectrum->lf);
        ws.lP = std::move(spectrum->lP);
        ws.f1 = std::move(spectrum->f1);
        ws.b.setScalar(spectrum->b);
        outcome.spectrumComputed = true;
        predictNoiseType(*spectrum, ws, outcome);

        ws.preprocessed = true;
        ws.bars_computed = false;
        ws.processed = false;
        ws.fitted = false;
        outcome.completed = true;
        outcome.statuses = { { 0, kPreprocessDoneStatus }, { 1, kPreprocessNextStatus } };
        outcome.commandStage = 2;
        return outcome;
    });
}
