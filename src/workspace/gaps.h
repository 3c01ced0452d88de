#pragma once

#include "common/progress_throttle.h"

#include <cstddef>
#include <span>
#include <vector>

// A gap is a missing sample that keeps its place in time, held as NaN: the
// samples after it keep their time tags, which deleting it would shift. Each
// function reads the series block by block through `pass`, so that a long one
// lets the window's messages run; the forms without a pass report nowhere.

// Number of gaps (NaN samples) in x.
std::size_t gapCount(std::span<const double> x);
std::size_t gapCount(std::span<const double> x, const SeriesPass& pass);

// Whether x holds a gap; it stops at the first.
bool hasGap(std::span<const double> x, const SeriesPass& pass);

// The longest run of consecutive samples of x without a gap, the earliest of
// equally long runs; x itself when it has no gap, empty when every sample is
// one. The periodogram needs evenly spaced samples: this run is real data,
// where filling the gaps would add samples the clock never gave.
std::span<const double> longestGapFreeStretch(std::span<const double> x);
std::span<const double> longestGapFreeStretch(std::span<const double> x, const SeriesPass& pass);

// Each sample of x less the mean of its gap-free stretch, a gap staying a gap,
// into `out` (resized to x.size()). A term of a deviation reads one stretch,
// whose constant it cancels: so the terms are those of x, while a stretch of
// samples a million times larger than the others, or an offset far above
// their spread, no longer rounds the other stretches as one mean over them
// all would.
void subtractStretchMeans(std::span<const double> x, std::vector<double>& out, const SeriesPass& pass);
