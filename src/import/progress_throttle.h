#pragma once

#include "common/progress_sink.h"

#include <chrono>
#include <cstdint>

// Passes progress to a ProgressSink at most once per interval, so that a loop
// over millions of lines moves the bar and lets the window's messages run a few
// dozen times a second instead of once per line. The loop offers its position
// in bytes; the clock is only looked at after every stride of bytes.
class ProgressThrottle {
public:
    explicit ProgressThrottle(ProgressSink& sink);

    // Whether the sink is due for news at this position in the file.
    bool due(std::uintmax_t position)
    {
        if (position < nextLook_)
            return false;
        nextLook_ = position + kStride;
        return clockSaysDue();
    }

    // Moves the bar to `percent` and lets messages run.
    void report(int percent);
    // Lets messages run and leaves the bar where it is.
    void letMessagesRun();

private:
    static constexpr std::uintmax_t kStride = 64 * 1024;
    static constexpr std::chrono::milliseconds kInterval { 30 };

    bool clockSaysDue();

    ProgressSink& sink_;
    std::chrono::steady_clock::time_point last_;
    std::uintmax_t nextLook_ = kStride;
};
