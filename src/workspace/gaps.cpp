#include "workspace/gaps.h"

#include "workspace/basic_statistics.h"

#include <algorithm>
#include <cmath>

namespace {

bool isGap(double v)
{
    return std::isnan(v);
}

} // namespace

std::size_t gapCount(std::span<const double> x)
{
    ProgressThrottle quiet(noProgress());
    return gapCount(x, { quiet });
}

std::size_t gapCount(std::span<const double> x, const SeriesPass& pass)
{
    std::size_t gaps = 0;
    pass.forEachBlock(x.size(), [&](std::size_t begin, std::size_t end) {
        gaps += static_cast<std::size_t>(std::count_if(x.begin() + begin, x.begin() + end, isGap));
    });
    return gaps;
}

bool hasGap(std::span<const double> x, const SeriesPass& pass)
{
    bool found = false;
    pass.forEachBlock(x.size(), [&](std::size_t begin, std::size_t end) {
        found = found || std::any_of(x.begin() + begin, x.begin() + end, isGap);
    });
    return found;
}

std::span<const double> longestGapFreeStretch(std::span<const double> x)
{
    ProgressThrottle quiet(noProgress());
    return longestGapFreeStretch(x, { quiet });
}

std::span<const double> longestGapFreeStretch(std::span<const double> x, const SeriesPass& pass)
{
    std::size_t bestBegin = 0;
    std::size_t bestLength = 0;
    std::size_t begin = 0; // of the run being read
    const auto endRun = [&](std::size_t end) {
        if (end - begin > bestLength) {
            bestBegin = begin;
            bestLength = end - begin;
        }
        begin = end + 1;
    };
    pass.forEachBlock(x.size(), [&](std::size_t blockBegin, std::size_t blockEnd) {
        for (std::size_t k = blockBegin; k < blockEnd; ++k)
            if (isGap(x[k]))
                endRun(k);
    });
    endRun(x.size());
    return x.subspan(bestBegin, bestLength);
}

void subtractStretchMeans(std::span<const double> x, std::vector<double>& out, const SeriesPass& pass)
{
    out.resize(x.size());
    // The bar stays where the pass starts; long stretches let messages run.
    const SeriesPass inPlace { pass.throttle, pass.from, pass.from };
    std::size_t begin = 0; // of the stretch being read
    const auto endStretch = [&](std::size_t end) {
        if (end > begin) {
            const double c = mean(x.subspan(begin, end - begin), inPlace);
            inPlaceBlocks(pass.throttle, begin, end, [&](std::size_t from, std::size_t to) {
                for (std::size_t k = from; k < to; ++k)
                    out[k] = x[k] - c;
            });
        }
        if (end < x.size())
            out[end] = x[end];
        begin = end + 1;
    };
    pass.forEachBlock(x.size(), [&](std::size_t blockBegin, std::size_t blockEnd) {
        for (std::size_t k = blockBegin; k < blockEnd; ++k)
            if (isGap(x[k]))
                endStretch(k);
    });
    endStretch(x.size());
}
