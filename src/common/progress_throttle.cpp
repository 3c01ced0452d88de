/*
 * Forwards news to the sink and ends each with the cancel question, which leaves the running loop
 * by exception.
 */
#include "common/progress_throttle.h"

#include "common/command_cancelled.h"

ProgressSink& noProgress()
{
    static ProgressSink sink;
    return sink;
}

ProgressThrottle::ProgressThrottle(ProgressSink& sink)
    : sink_(sink)
    , interval_(sink.newsInterval())
    , last_(std::chrono::steady_clock::now())
{
}

void ProgressThrottle::report(int percent)
{
    sink_.setProgress(percent);
    letMessagesRun();
}

void ProgressThrottle::letMessagesRun()
{
    sink_.letMessagesRun();
    // Taken after the messages have run, so their handling time does not use up the next interval.
    last_ = std::chrono::steady_clock::now();
    stopIfCancelled();
}

void ProgressThrottle::stopIfCancelled()
{
    if (sink_.cancelRequested())
        throw CommandCancelled();
}
