#pragma once

#include "common/progress_throttle.h"

#include <span>
#include <vector>

// NaN values are gaps (see gaps.h): each statistic here is over the other
// values, and of a series without gaps the same to the last bit as the plain
// loop's.

// Arithmetic mean, summed from the first value to the last; NaN for no values
// (or gaps only). A sum beyond the range of double is formed over the values
// scaled by a power of two, so values near 1e307 have a finite mean.
double mean(std::span<const double> values);
// The same sum in one pass that reports through `pass`.
double mean(std::span<const double> values, const SeriesPass& pass);

// Sample standard deviation sqrt(Σ (x − mean)² / (n − 1)), n the number of
// values that are not gaps; 0 for a single value, NaN for none.
double sampleStandardDeviation(std::span<const double> values);
// The same about `mu`, the mean of the values, in one pass that reports
// through `pass`.
double sampleStandardDeviation(std::span<const double> values, double mu, const SeriesPass& pass);

// The median of `values`, which it reorders: the middle value, or the mean of
// the two middle ones for an even count; NaN for none. Gaps are not skipped.
double medianInPlace(std::vector<double>& values);
