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

// Progress of a command that shows its bar on the welcome page: the first
// report, which only a long run reaches, brings the page up with `caption`
// over the bar and the banner running, and calls started().
class WelcomePageProgress : public HostProgressSink {
public:
    WelcomePageProgress(CommandHost& host, const char* caption)
        : HostProgressSink(host)
        , caption_(caption)
    {
    }

    void setProgress(int percent) override;

protected:
    // What else the command shows once it is known to run long.
    virtual void started() { }
    bool hasStarted() const { return started_; }

private:
    const char* caption_;
    bool started_ = false;
};
