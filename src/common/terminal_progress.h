#pragma once

#include "common/progress_sink.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

// Progress of a long command on a terminal: one line on `out`, rewritten in
// place ("Process: 37 %, about 5 min 10 s left"), shown once the command has
// run for kQuietStart and rewritten at most every kRewriteInterval. When a
// per cent is reached, the time it took predicts the rest (the work per per
// cent is about even: every averaging factor costs one pass over the series);
// if the first prediction says the whole run takes kLongRun or more, a line
// of its own says so before the run goes on. The line is wiped at the end, so
// that what follows on the terminal starts on a clean line.
class TerminalProgress : public ProgressSink {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kQuietStart { 1000 };
    static constexpr std::chrono::milliseconds kRewriteInterval { 500 };
    static constexpr std::chrono::seconds kLongRun { 60 };

    // `what` names the command ("Process"); `now` is the clock, a test's own.
    TerminalProgress(std::FILE* out, std::string what, std::function<Clock::time_point()> now = Clock::now);
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void setProgress(int percent) override;
    // Wipes the progress line, if one is shown.
    void finish();

private:
    // Writes `line` over the progress line; a line to `keep` ends there and
    // the next one starts below it.
    void writeLine(const std::string& line, bool keep);
    void write(const std::string& text);

    std::FILE* out_;
    std::string what_;
    std::function<Clock::time_point()> now_;
    bool started_ = false;
    Clock::time_point start_;
    Clock::time_point lastWrite_;
    int percent_ = 0;
    Clock::time_point reachedAt_; // when percent_ was reached
    double remainingSeconds_ = -1.0; // predicted then; negative until known
    bool announced_ = false;
    std::size_t lineLength_ = 0; // of the progress line shown, 0 when none
};

// A duration for a person: "42 s", "5 min 10 s", "2 h 05 min".
std::string roughDuration(double seconds);
