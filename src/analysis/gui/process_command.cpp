#include "analysis/gui/process_command.h"

#include "analysis/gui/analysis_panel.h"
#include "analysis/gui/process_controls.h"
#include "analysis/process.h"
#include "common/gui/cancellable_command.h"
#include "common/gui/host_progress_sink.h"
#include "common/gui/outcome_rendering.h"

namespace {

// Progress of the deviation engine. Its first report means the settings were
// accepted and the computation starts: the window then shows the welcome page
// with the progress bar, the banner and the hourglass.
class ProcessProgress : public WelcomePageProgress {
public:
    explicit ProcessProgress(CommandHost& host)
        : WelcomePageProgress(host, kComputingVariancesCaption)
    {
    }

private:
    void started() override
    {
        host_.setStatusText(0, QString::fromLatin1(kStdStartStatus));
        host_.setHourglass();
    }
};

} // namespace

void runProcessCommand(AnalysisPanel& panel)
{
    ProcessSettings settings = panel.process.settings(panel.host.decimalSeparator());
    settings.logTableRows = kWindowLogTableRows;
    CancellableCommand run(panel.host);
    ProcessProgress progress(panel.host);
    const ProcessOutcome outcome = runProcess(settings, panel.ws, progress);
    run.markCancelled(outcome.cancelled);
    panel.host.setArrow();
    if (outcome.completed) {
        if (outcome.noiseIndexToShow)
            panel.process.showNoiseType(*outcome.noiseIndexToShow);
        // The sigma-tau chart, drawn afresh; the new results have no fitted line yet.
        panel.host.showPage(CommandHost::SigmaTauPage);
        panel.host.stopBanner();
        panel.charts.drawSigmaTau(panel.ws, panel.sigmaTauStyle());
    }
    renderOutcome(outcome, panel.host);
}
