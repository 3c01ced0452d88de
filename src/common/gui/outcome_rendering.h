#pragma once

struct CommandOutcome;
class CommandHost;

// Shows a command's outcome on its host in one order for every command: the
// log lines, the status texts, the command stage, the arrow cursor and, last,
// the warning box, which is modal and so comes when everything else is shown.
// What a command draws itself (charts, pages, list selections) it draws before.
void renderOutcome(const CommandOutcome& outcome, CommandHost& host);
