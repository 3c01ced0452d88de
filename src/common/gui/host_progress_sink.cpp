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
