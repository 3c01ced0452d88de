#pragma once

#include "common/progress_throttle.h"

#include <span>

// Arithmetic mean, summed from the first value to the last; NaN for no values.
double mean(std::span<const double> values);
// The same sum in one pass that reports through `pass`.
double mean(std::span<const double> values, const SeriesPass& pass);

// Sample standard deviation sqrt(Σ (x − mean)² / (n − 1)); 0 for a single
// value, NaN for no values.
double sampleStandardDeviation(std::span<const double> values);
// The same about `mu`, the mean of the values, in one pass that reports
// through `pass`.
double sampleStandardDeviation(std::span<const double> values, double mu, const SeriesPass& pass);
