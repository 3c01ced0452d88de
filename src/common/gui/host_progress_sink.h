#pragma once

#include "common/progress_sink.h"

class CommandHost;

// Progress of a core loop on the window: the bar is repainted at once and
// pending window messages run, so the window stays alive during long work.
class HostProgressSink : public ProgressSink {
public:
    explicit HostProgressSink(CommandHost& host)
        : host_(host)
    {
    }

    void setProgress(int percent) override;
    void letMessagesRun() override;

private:
    CommandHost& host_;
};
