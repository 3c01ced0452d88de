#pragma once

#include <span>

// Arithmetic mean, summed from the first value to the last; NaN for no values.
double mean(std::span<const double> values);

// Sample standard deviation sqrt(Σ (x − mean)² / (n − 1)); 0 for a single
// value, NaN for no values.
double sampleStandardDeviation(std::span<const double> values);
