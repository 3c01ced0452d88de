#pragma once

#include "common/progress_sink.h"

#include <vector>

// A sink that wants news at every block of every pass and asks to stop at its
// `cancelAt`-th chance to let messages run (never when 0); it counts the
// chances and keeps the bar's position at each.
class CancellingSink : public ProgressSink {
public:
    explicit CancellingSink(int cancelAt = 0)
        : cancelAt_(cancelAt)
    {
    }
    void setProgress(int percent) override { position_ = percent; }
    void letMessagesRun() override
    {
        ++messageRuns;
        positions.push_back(position_);
    }
    bool cancelRequested() const override { return messageRuns == cancelAt_; }
    std::chrono::milliseconds newsInterval() const override { return std::chrono::milliseconds(0); }

    int messageRuns = 0;
    std::vector<int> positions; // the bar at each chance, in order

private:
    int cancelAt_;
    int position_ = 0;
};

// The chances (1-based) worth a cancelled rerun, from the bar's positions at
// every chance of a whole run: the first and the last; the first and last of
// every stretch of three or more chances at one position (a pass that stands
// still on the bar, as the opening passes and the conversion do, and where
// one pass hands over to the next); and the first and last chance within each
// tenth of the bar, so that every part of the bar (the engine's, each
// statistic's share) has its start and end sampled. However many chances and
// passes a run has, that is at most two per position of the bar (0 … 100) and
// two per tenth: a statistic more shares the bar, it adds no rerun per chance.
std::vector<int> sampledCancelChances(const std::vector<int>& positions);
