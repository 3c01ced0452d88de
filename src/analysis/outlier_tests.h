#pragma once

#include "common/progress_throttle.h"
#include "workspace/outlier_choice.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// MAD · 1.4826 estimates σ of Gaussian data: 1.4826 = 1 / Φ⁻¹(3/4) (Rousseeuw &
// Croux, JASA 88, 1993).
inline constexpr double kMadToSigma = 1.4826;

// "sigma3" or "mad", "remove" or "gap": the names kestra-cli takes and the
// JSON prints.
const char* outlierTestName(OutlierTest test);
std::optional<OutlierTest> parseOutlierTest(std::string_view name);
const char* outlierActionName(OutlierAction action);
std::optional<OutlierAction> parseOutlierAction(std::string_view name);

// The median of the values that are not gaps (the mean of the two middle ones
// for an even count); NaN when there are none.
double median(std::span<const double> values);

// The centre and the half-width of the band outside which a sample is an outlier.
struct OutlierBand {
    double centre;
    double halfWidth;
};
// |y − median| > k · 1.4826 · MAD, MAD = median |y − median| over the valid samples.
struct MadBand {
    double median;
    double mad;
    OutlierBand band;
};
MadBand madBand(std::span<const double> y, double k);

// The 0-based indices of the samples with |y − centre| > halfWidth, in order;
// gaps are never outliers.
std::vector<std::size_t> outlierIndices(std::span<const double> y, const OutlierBand& band, const SeriesPass& pass);

// Deletes the samples at `indices` (ascending), or replaces them by gaps; the
// deletion moves the samples block by block through `pass`.
void applyOutlierAction(
    std::vector<double>& y, const std::vector<std::size_t>& indices, OutlierAction action, const SeriesPass& pass);
