#pragma once

#include "common/progress_sink.h"

#include <chrono>

class CommandHost;

// Progress of a core loop on the window: the bar moves and pending window
// messages run, so the window stays alive during long work, and the Cancel
// button's press reaches the loop. The window hears at most once per its
// progress interval, however often the loop reports (the deviation engine
// reports every averaging factor, 185,662 of them on the "all" grid of a long
// record): a repaint and an event pass per report would cost more than the
// work. The bar's first position and its 100 % are shown at once.
class HostProgressSink : public ProgressSink {
public:
    explicit HostProgressSink(CommandHost& host);

    void setProgress(int percent) override;
    void letMessagesRun() override;
    bool cancelRequested() const override;
    std::chrono::milliseconds newsInterval() const override;

protected:
    CommandHost& host_;

private:
    using Clock = std::chrono::steady_clock;
    // Whether the interval has passed since the window last heard; if so, it hears now.
    bool newsDue();
    void showPending();

    std::chrono::milliseconds interval_;
    Clock::time_point lastNews_;
    int pending_ = -1; // the last position reported
    int shown_ = -1; // the position the bar shows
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
