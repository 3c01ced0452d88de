#pragma once

#include "common/progress_sink.h"

class TForm1;

// Progress of a core loop on the main window: the bar is repainted at once and
// pending window messages run, so the window stays alive during long work.
class WindowProgressSink : public ProgressSink {
public:
    explicit WindowProgressSink(TForm1& window)
        : window_(window)
    {
    }

    void setProgress(int percent) override;
    void letMessagesRun() override;

private:
    TForm1& window_;
};
