#include "app/window_progress_sink.h"

#include "app/main_window.h"

void WindowProgressSink::setProgress(int percent)
{
    window_.setProgress(percent);
}

void WindowProgressSink::letMessagesRun()
{
    window_.letMessagesRun();
}
