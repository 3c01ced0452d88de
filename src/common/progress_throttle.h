#pragma once

#include "common/progress_sink.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

// Passes progress to a ProgressSink at most once per the sink's interval, so that a loop
// over millions of lines or values moves the bar and lets the window's
// messages run a few dozen times a second instead of once per element. Every
// news to the sink ends with the question whether the user asked to stop, and
// a yes stops the loop with CommandCancelled.
class ProgressThrottle {
public:
    explicit ProgressThrottle(ProgressSink& sink);

    // Whether the sink is due for news at this position in a file, in bytes;
    // the clock is only looked at after every stride of bytes.
    bool due(std::uintmax_t position)
    {
        if (position < nextLook_)
            return false;
        nextLook_ = position + kStride;
        return clockSaysDue();
    }
    // Whether the interval has passed since the sink last had news.
    bool clockSaysDue() const { return std::chrono::steady_clock::now() - last_ >= interval_; }

    // Moves the bar to `percent` and lets messages run.
    void report(int percent);
    // Lets messages run and leaves the bar where it is.
    void letMessagesRun();

private:
    static constexpr std::uintmax_t kStride = 64 * 1024;
    void stopIfCancelled();

    ProgressSink& sink_;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point last_;
    std::uintmax_t nextLook_ = kStride;
};

// One pass of a command over a series: the throttle it reports to and the part
// of the bar, `from` … `to` percent, that it fills.
struct SeriesPass {
    // Values handled between two looks at the clock: a few tens of
    // microseconds of work, so the look costs nothing, and a block of doubles
    // that stays in the cache.
    static constexpr std::size_t kBlock = 64 * 1024;

    ProgressThrottle& throttle;
    int from = 0;
    int to = 100;

    // Calls body(begin, end) on consecutive blocks of [0, n), in order. Between
    // two blocks, when the throttle is due, the bar moves to the pass's place
    // and messages run (a cancel request stops the pass there).
    template <typename Body> void forEachBlock(std::size_t n, Body&& body) const
    {
        for (std::size_t begin = 0; begin < n; begin += kBlock) {
            const std::size_t end = std::min(n, begin + kBlock);
            body(begin, end);
            if (end < n && throttle.clockSaysDue())
                throttle.report(at(end, n));
        }
    }
    // The bar's position after `done` of `total` values.
    int at(std::size_t done, std::size_t total) const
    {
        return from
            + static_cast<int>(static_cast<double>(to - from) * static_cast<double>(done) / static_cast<double>(total));
    }
};

// Calls body(begin, end) on consecutive blocks of [first, last), in order, and
// between two blocks, when the throttle is due, lets messages run with the bar
// where it is: a stretch of work in the middle of a pass, such as a sum formed
// afresh.
template <typename Body>
void inPlaceBlocks(ProgressThrottle& throttle, std::size_t first, std::size_t last, Body&& body)
{
    for (std::size_t begin = first; begin < last; begin += SeriesPass::kBlock) {
        const std::size_t end = std::min(last, begin + SeriesPass::kBlock);
        body(begin, end);
        if (end < last && throttle.clockSaysDue())
            throttle.letMessagesRun();
    }
}
