#pragma once

#include "common/progress_sink.h"

#include <vector>

// Records what a long loop reports: every progress position, in order, and
// how often it let window messages run.
class RecordingSink : public ProgressSink {
public:
    void setProgress(int percent) override { positions.push_back(percent); }
    void letMessagesRun() override { ++messageRuns; }
    std::vector<int> positions;
    int messageRuns = 0;
};
