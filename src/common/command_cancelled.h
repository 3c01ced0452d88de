#pragma once

#include "common/command_outcome.h"

#include <exception>
#include <string>

// Thrown by a long loop of the core when its ProgressSink says that the user
// asked to stop. Only the command that ran the loop catches it: the command
// writes to the workspace after its last loop, so nothing has changed yet.
class CommandCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "the command was cancelled"; }
};

// What `run` returns, or, when it was cancelled, an outcome that says so with
// the log line `text`.
template <typename Outcome, typename Run> Outcome unlessCancelled(const char* text, Run&& run)
{
    try {
        return run();
    } catch (const CommandCancelled&) {
        Outcome outcome;
        outcome.cancelled = true;
        outcome.log.push_back(text);
        return outcome;
    }
}
