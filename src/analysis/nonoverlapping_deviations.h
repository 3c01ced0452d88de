#pragma once

#include "common/progress_sink.h"
#include "workspace/statistic_result.h"

#include <cstddef>
#include <span>

// The non-overlapping ("normal") Allan and Hadamard deviations. The N
// fractional-frequency values y_1 … y_N (sampling period τ0) are cut into
// M = floor(N/m) consecutive blocks of m values, whose means are
// ȳ_j = (1/m) Σ_{k=(j−1)m+1}^{jm} y_k, j = 1 … M, at τ = m τ0; the values
// past the last whole block are not used. Then
//   AVAR(τ) = 1/(2 (M − 1)) Σ_{j=1}^{M−1} (ȳ_{j+1} − ȳ_j)²                  (NIST SP 1065 §5.2.2, eq. 6)
//   HVAR(τ) = 1/(6 (M − 2)) Σ_{j=1}^{M−2} (ȳ_{j+2} − 2 ȳ_{j+1} + ȳ_j)²       (NIST SP 1065 §5.2.7, eq. 16)
// and the deviations are their square roots. Consecutive terms are τ apart (a
// stride of m samples), against τ0 for the overlapping forms, so they use
// fewer, less correlated terms: about N/m instead of N − 2m. At m = 1 they are
// the overlapping ADEV and HDEV. Neither has a bias for the power-law noises.
//
// A NaN sample is a gap: a block touching a gap has no mean, and every term
// reading such a block is left out; the sum is divided by the number of terms
// that remain (NaN where none remains). The blocks stay on the grid of the
// whole series, so a gap does not shift the blocks after it.
//
// Each factor costs one pass of O(N) over y. The block means are scaled by a
// power of 2 before they are squared, so no sum of squares leaves the range of
// double. Cancel requests of the sink throw CommandCancelled.
StatisticResult nonOverlappingAllanResult(std::span<const double> y, double tau0, std::span<const std::size_t> factors,
    ProgressSink& progress = noProgress());
StatisticResult nonOverlappingHadamardResult(std::span<const double> y, double tau0,
    std::span<const std::size_t> factors, ProgressSink& progress = noProgress());
