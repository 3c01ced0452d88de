#pragma once

#include "common/gui/command_host.h"

// The run of a command that the window's Cancel button may stop, from
// construction to destruction: the button is enabled meanwhile, and a run
// marked cancelled leaves the window showing what it showed at the start.
class CancellableCommand {
public:
    explicit CancellableCommand(CommandHost& host)
        : host_(host)
    {
        host_.beginCancellable();
    }
    ~CancellableCommand() { host_.endCancellable(cancelled_); }
    CancellableCommand(const CancellableCommand&) = delete;
    CancellableCommand& operator=(const CancellableCommand&) = delete;

    void markCancelled(bool cancelled) { cancelled_ = cancelled; }

private:
    CommandHost& host_;
    bool cancelled_ = false;
};
