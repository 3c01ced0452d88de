#include "import/progress_throttle.h"

ProgressThrottle::ProgressThrottle(ProgressSink& sink)
    : sink_(sink)
    , last_(std::chrono::steady_clock::now())
{
}

bool ProgressThrottle::clockSaysDue()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kInterval)
        return false;
    last_ = now;
    return true;
}

void ProgressThrottle::report(int percent)
{
    sink_.setProgress(percent);
    sink_.letMessagesRun();
}

void ProgressThrottle::letMessagesRun()
{
    sink_.letMessagesRun();
}
