#pragma once

#include "common/progress_sink.h"

class CommandHost;

// Progress of a core loop on the window: the bar is repainted at once,
// pending window messages run, so the window stays alive during long work, and
// the Cancel button's press reaches the loop.
class HostProgressSink : public ProgressSink {
public:
    explicit HostProgressSink(CommandHost& host)
        : host_(host)
    {
    }

    void setProgress(int percent) override;
    void letMessagesRun() override;
    bool cancelRequested() const override;
    std::chrono::milliseconds newsInterval() const override;

protected:
    CommandHost& host_;
};
