/*
 * Passes a finished command's outcome to its host, one call for each log line and status text. The
 * stage and the warning are optional, and without them the host's stage stays untouched and no box
 * opens.
 */
#include "common/gui/outcome_rendering.h"

#include "common/command_outcome.h"
#include "common/gui/command_host.h"
#include "common/gui/dialogs.h"

void renderOutcome(const CommandOutcome& outcome, CommandHost& host)
{
    for (const std::string& line : outcome.log)
        host.appendLog(QString::fromStdString(line));
    for (const StatusText& status : outcome.statuses)
        host.setStatusText(status.panel, QString::fromStdString(status.text));
    if (outcome.commandStage)
        host.setCommandStage(*outcome.commandStage);
    host.setArrow();
    if (outcome.warning)
        host.dialogs().message(
            QString::fromStdString(outcome.warning->title), QString::fromStdString(outcome.warning->text));
}
