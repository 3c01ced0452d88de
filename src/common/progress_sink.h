#pragma once

#include <chrono>

// How long loops of the core report progress, let the window's pending
// messages run and learn that the user asked to stop. The defaults do nothing,
// which is what the batch tool wants; the window repaints its progress bar,
// processes events and reads its Cancel button, a test records calls.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // Progress bar position, 0 … 100.
    virtual void setProgress(int /*percent*/) { }
    // Let pending window messages run.
    virtual void letMessagesRun() { }
    // Whether the user asked to stop the command; asked after messages ran.
    virtual bool cancelRequested() const { return false; }
    // How long a loop may run between two news to this sink: a few dozen a
    // second keep the window alive without slowing large files down.
    virtual std::chrono::milliseconds newsInterval() const { return std::chrono::milliseconds(30); }
};

// A sink that ignores everything.
ProgressSink& noProgress();
