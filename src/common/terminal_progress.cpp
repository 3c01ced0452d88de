#include "common/terminal_progress.h"

#include "common/c_format.h"

#include <algorithm>
#include <cmath>
#include <utility>

std::string roughDuration(double seconds)
{
    const long s = std::lround(std::max(seconds, 0.0));
    if (s < 60)
        return cformat("%ld s", s);
    if (s < 3600)
        return cformat("%ld min %ld s", s / 60, s % 60);
    return cformat("%ld h %02ld min", s / 3600, (s % 3600) / 60);
}

TerminalProgress::TerminalProgress(std::FILE* out, std::string what, std::function<Clock::time_point()> now)
    : out_(out)
    , what_(std::move(what))
    , now_(std::move(now))
{
}

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::setProgress(int percent)
{
    const Clock::time_point now = now_();
    if (!started_) {
        started_ = true;
        start_ = now;
        lastWrite_ = now - kRewriteInterval;
    }
    if (percent > percent_ && percent > 0) {
        // Reached just now: elapsed / percent seconds per per cent.
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        percent_ = percent;
        reachedAt_ = now;
        remainingSeconds_ = elapsed * (100.0 - percent) / percent;
        if (!announced_ && percent < 100) {
            announced_ = true;
            if (elapsed + remainingSeconds_ >= static_cast<double>(kLongRun.count()))
                writeLine(
                    cformat("%s will take about %s", what_.c_str(), roughDuration(elapsed + remainingSeconds_).c_str()),
                    true);
        }
    }
    if (percent_ >= 100 || now - start_ < kQuietStart || now - lastWrite_ < kRewriteInterval)
        return;
    lastWrite_ = now;
    std::string line = cformat("%s: %d %%", what_.c_str(), percent_);
    if (remainingSeconds_ >= 0.0) {
        const double sinceReached = std::chrono::duration<double>(now - reachedAt_).count();
        line += ", about " + roughDuration(remainingSeconds_ - sinceReached) + " left";
    }
    writeLine(line, false);
}

void TerminalProgress::writeLine(const std::string& line, bool keep)
{
    // Over the line shown, with blanks where the new one is shorter.
    std::string text(1, '\r');
    text += line;
    if (line.size() < lineLength_)
        text.append(lineLength_ - line.size(), ' ');
    if (keep)
        text += '\n';
    write(text);
    lineLength_ = keep ? 0 : line.size();
}

void TerminalProgress::finish()
{
    if (lineLength_ == 0)
        return;
    std::string blank(lineLength_ + 2, ' ');
    blank.front() = blank.back() = '\r';
    write(blank);
    lineLength_ = 0;
}

void TerminalProgress::write(const std::string& text)
{
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}
