#include "support/gap_layouts.h"

#include <cmath>

std::vector<LargeValuesBetweenGaps> largeValuesBetweenGapsLayouts(std::size_t N)
{
    std::vector<LargeValuesBetweenGaps> layouts {
        { "an isolated value in the middle", { N / 2 - 1, N / 2 + 1 }, { N / 2 } },
        { "the first sample, before a gap", { 1 }, { 0 } },
        { "the last sample, after a gap", { N - 2 }, { N - 1 } },
        { "a run of five equal values", { 200, 206 }, { 201, 202, 203, 204, 205 } },
        { "a value between runs of 40 gaps", {}, { 140 } },
        { "a value every 50 samples", {}, {} },
    };
    for (std::size_t k = 100; k < 140; ++k) {
        layouts[4].gaps.push_back(k);
        layouts[4].gaps.push_back(k + 41);
    }
    for (std::size_t k = 20; k + 2 < N; k += 50) {
        layouts[5].gaps.push_back(k);
        layouts[5].large.push_back(k + 1);
        layouts[5].gaps.push_back(k + 2);
    }
    return layouts;
}

std::vector<double> withLargeValuesBetweenGaps(
    std::vector<double> y, const LargeValuesBetweenGaps& layout, double value)
{
    for (const std::size_t k : layout.gaps)
        y[k] = std::nan("");
    for (const std::size_t k : layout.large)
        y[k] = value;
    return y;
}
