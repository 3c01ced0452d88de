#pragma once

#include <cstddef>
#include <vector>

// Large samples that no term may carry into the others: each lies between
// gaps, so that every span of two or more samples that reaches it reaches a
// gap too (the mirror image of a first or last sample included), or in a run
// of equal values between gaps, whose terms within the run are exactly 0.
// Whatever their size, the deviations are then those of the other samples.
struct LargeValuesBetweenGaps {
    const char* name;
    std::vector<std::size_t> gaps;
    std::vector<std::size_t> large;
};

// Layouts for a series of N ≥ 400 samples: an isolated value in the middle,
// one at each end, a run of five, one between long runs of gaps, and one every
// 50 samples.
std::vector<LargeValuesBetweenGaps> largeValuesBetweenGapsLayouts(std::size_t N);

// y with the layout's gaps as NaN and its large samples set to `value`.
std::vector<double> withLargeValuesBetweenGaps(
    std::vector<double> y, const LargeValuesBetweenGaps& layout, double value);
