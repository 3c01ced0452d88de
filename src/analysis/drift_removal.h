#pragma once

#include "common/progress_throttle.h"
#include "workspace/drift_model.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// "none", "linear" or "quadratic": the name kestra-cli takes and the log, the
// report and the JSON print.
const char* driftModelName(DriftModel model);
// The model a name of driftModelName stands for; none for any other text.
std::optional<DriftModel> parseDriftModel(std::string_view name);

// Fits p(k) = a0 + a1 k (+ a2 k²), k = 0, 1, … N − 1 the sample index, by least
// squares over the samples of y that are not gaps, and subtracts from every
// sample p(k) less the mean of p over those samples: the drift goes, the mean
// stays (so relative sigma still divides by the data's level). Gaps stay gaps.
// The fit runs on the Legendre polynomials of the index scaled to [−1, 1],
// whose normal equations are well conditioned for any N (those of 1, k, k² on
// a million samples are not), and is given in the plain index basis, constant
// term first. None for DriftModel::None, and when fewer samples than
// coefficients are valid.
std::optional<std::vector<double>> removeDrift(
    std::vector<double>& y, DriftModel model, const SeriesPass& fitPass, const SeriesPass& removalPass);

// The drift per day of a linear drift a0 + a1 k of data sampled every tau0
// seconds: a1 · 86400 / tau0.
double frequencyDriftPerDay(const std::vector<double>& coefficients, double tau0);
