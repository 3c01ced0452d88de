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

// What a command of the main window leaves for its caller to show: the window
// and the batch tool render it and decide nothing. A command's own outcome adds
// what only it has.
struct CommandOutcome {
    bool completed = false; // the command ran to its end
    // The user stopped the command before its end: the workspace is as it was
    // before it, and the log says so (unless the user declined a dialog).
    bool cancelled = false;
    std::vector<std::string> log; // lines for the log pane, in order
    // A refusal (nothing changed then, unless the command says otherwise), or a
    // notice after a completed command.
    std::optional<UserMessage> warning;
    std::vector<StatusText> statuses; // status-bar texts in the order written
    std::optional<int> commandStage; // the stage to set
};
