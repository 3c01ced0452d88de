#include "common/gui/host_progress_sink.h"

#include "common/gui/command_host.h"

void HostProgressSink::setProgress(int percent)
{
    host_.setProgress(percent);
}

void HostProgressSink::letMessagesRun()
{
    host_.letMessagesRun();
}

bool HostProgressSink::cancelRequested() const
{
    return host_.cancelRequested();
}

std::chrono::milliseconds HostProgressSink::newsInterval() const
{
    return host_.progressInterval();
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
