#pragma once

#include "common/message_titles.h"

#include <optional>
#include <string>
#include <vector>

// One text of a status-bar panel (0 left, 1 right), in the order the command
// writes them.
struct StatusText {
    int panel;
    std::string text;

    bool operator==(const StatusText&) const = default;
};

// What the window shows after a command; it renders this and decides nothing.
struct CommandOutcome {
    bool completed = false; // the command ran to its end
    std::vector<std::string> log; // lines for the log pane, in order
    std::optional<UserMessage> warning; // a refusal, or a notice after a completed command
    std::vector<StatusText> statuses; // status-bar texts in the order written
    std::optional<int> commandStage; // the stage to set
};
