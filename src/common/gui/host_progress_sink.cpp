#include "common/gui/host_progress_sink.h"

#include "common/gui/command_host.h"

HostProgressSink::HostProgressSink(CommandHost& host)
    : host_(host)
    , interval_(host.progressInterval())
    , lastNews_(Clock::now())
{
}

bool HostProgressSink::newsDue()
{
    const Clock::time_point now = Clock::now();
    if (now - lastNews_ < interval_)
        return false;
    lastNews_ = now;
    return true;
}

void HostProgressSink::setProgress(int percent)
{
    pending_ = percent;
    // The first position and the end are shown at once (the end also when
    // the bar was moved since by someone else); the steps between wait for
    // the window's next news.
    if (shown_ < 0 || percent >= 100) {
        host_.setProgress(percent);
        shown_ = percent;
    }
}

void HostProgressSink::showPending()
{
    if (pending_ >= 0 && pending_ != shown_) {
        host_.setProgress(pending_);
        shown_ = pending_;
    }
}

void HostProgressSink::letMessagesRun()
{
    if (!newsDue())
        return;
    showPending();
    host_.letMessagesRun();
}

bool HostProgressSink::cancelRequested() const
{
    return host_.cancelRequested();
}

std::chrono::milliseconds HostProgressSink::newsInterval() const
{
    return interval_;
}

void WelcomePageProgress::setProgress(int percent)
{
    if (!started_) {
        started_ = true;
        host_.setProgressLabel(QString::fromLatin1(caption_));
        host_.startBanner();
        host_.showPage(CommandHost::WelcomePage);
        started();
    }
    HostProgressSink::setProgress(percent);
}
