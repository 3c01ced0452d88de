#pragma once

#include "common/progress_sink.h"
#include "workspace/statistic_result.h"

#include <cstddef>
#include <span>

// The telecom figures of a phase series x_1 … x_{N_x} (time error, in the time
// unit of tau0, its mean frequency kept), at observation interval τ = n τ0:
//
//   MTIE(τ) = max_{1 ≤ k ≤ N_x − n} ( max_{k ≤ i ≤ k+n} x_i − min_{k ≤ i ≤ k+n} x_i )
//   (ITU-T G.810 (1996), appendix II.5; NIST SP 1065 §5.2.17): the largest
//   peak-to-peak excursion in any window of n + 1 samples;
//
//   TIE rms(τ) = sqrt( 1/(N_x − n) Σ_{i=1}^{N_x−n} (x_{i+n} − x_i)² )
//   (ITU-T G.810 appendix II.4; NIST SP 1065 §5.2.18).
//
// Both are times (seconds when tau0 is), neither has a bias or intervals.
// A NaN sample is a gap: a window [k, k + n] that holds one is left out, and
// the terms of each value are the windows used (N_x − n without gaps); NaN
// with 0 terms where none is left or n is 0 or above N_x − 1.

// MTIE at each factor of `factors` (ascending), element i for factors[i]. The
// largest and smallest sample of every window are widened from one factor's
// windows to the next (see time_interval_error.cpp): O(N_x) per factor, and
// two copies of the series in memory. Cancel requests of the sink throw
// CommandCancelled.
StatisticResult maximumTimeIntervalErrorResult(std::span<const double> x, double tau0,
    std::span<const std::size_t> factors, ProgressSink& progress = noProgress());

// TIE rms at each factor of `factors`, one O(N_x) pass each.
StatisticResult timeIntervalErrorRmsResult(std::span<const double> x, double tau0, std::span<const std::size_t> factors,
    ProgressSink& progress = noProgress());
