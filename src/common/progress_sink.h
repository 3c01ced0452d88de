#pragma once

// How long loops of the core report progress and let the window's pending
// messages run. The defaults do nothing, which is what the batch tool wants; the
// window repaints its progress bar and processes events, a test records calls.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // Progress bar position, 0 … 100.
    virtual void setProgress(int /*percent*/) { }
    // Let pending window messages run.
    virtual void letMessagesRun() { }
};

// A sink that ignores everything.
ProgressSink& noProgress();
