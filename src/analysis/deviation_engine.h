#pragma once

#include "common/named_vector.h"
#include "common/progress_sink.h"

#include <cstddef>
#include <span>

// Number K of octave averaging factors 1, 2, 4, … for N frequency values:
// K = floor(log10((N − 1)/3) / log10 2) + 1, the number of powers of two n with
// 3n ≤ N − 1. Zero when N < 4, for which no factor has a defined statistic.
int averagingFactorCount(std::size_t N);

// Number of terms behind each statistic at averaging factor n for N values.
struct DeviationTermCounts {
    std::size_t M1; // ADEV: window-sum differences S_j, N − 2n + 1
    std::size_t M2; // MDEV: sliding sums W_j of n differences, N − 3n + 2
    std::size_t M3; // HDEV: second differences D_j, N − 3n + 1
};
DeviationTermCounts deviationTermCounts(std::size_t N, std::size_t n);

// Overlapping Allan, modified Allan, time and overlapping Hadamard deviations of
// the fractional-frequency series y (sampling period tau0) at the averaging
// factors n = 1, 2, 4, … 2^(K−1). Elements 1 … K of tau, adev, mdev, tdev and
// hdev are written (they must have room for K, or a NumericalFault names the
// one that has not); the result is K.
//
// One pass per factor over the window-sum differences
//   S_j = (y_{j+n} + … + y_{j+2n−1}) − (y_j + … + y_{j+n−1}),  j = 1 … M1,
// each from its predecessor with three samples, gives
//   AVAR  = Σ S_j² / (2 M1 n²)                            (NIST SP 1065 eq. 11)
//   MVAR  = Σ W_j² / (2 M2 n⁴),  W_j = S_j + … + S_{j+n−1}  (eq. 14)
//   HVAR  = Σ D_j² / (6 M3 n²),  D_j = S_{j+n} − S_j        (eq. 18)
//   TDEV  = τ MDEV / √3                                   (eq. 15)
// so each factor costs O(N) and the whole run O(N log N).
//
// Before each factor the sink receives floor(100 (i − 1) / K) and may let
// messages run (the window pauses there to show the bar move). At the end the
// sink receives 100. Requires N ≥ 4 (the caller refuses shorter series).
int ComputeDeviations(std::span<const double> y, double tau0, NamedVector& tau, NamedVector& adev, NamedVector& mdev,
    NamedVector& tdev, NamedVector& hdev, ProgressSink& progress = noProgress());
