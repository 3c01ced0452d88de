#include "analysis/gui/preprocess_command.h"

#include "analysis/gui/analysis_panel.h"
#include "analysis/gui/preprocess_controls.h"
#include "analysis/gui/process_controls.h"
#include "analysis/noise_selection.h"
#include "chart/gui/kestra_chart.h"
#include "common/gui/cancellable_command.h"
#include "common/gui/host_progress_sink.h"
#include "common/gui/outcome_rendering.h"

#include <QCheckBox>

namespace {

// Progress of PreProcess: a series long enough for its first report shows the
// welcome page with the progress bar and the banner until the data page comes.
class PreprocessProgress : public HostProgressSink {
public:
    using HostProgressSink::HostProgressSink;

    void setProgress(int percent) override
    {
        if (!started_) {
            started_ = true;
            host_.setProgressLabel(QString::fromLatin1(kPreprocessingCaption));
            host_.startBanner();
            host_.showPage(CommandHost::WelcomePage);
        }
        host_.setProgress(percent);
    }

private:
    bool started_ = false;
};

} // namespace

void runPreprocessCommand(AnalysisPanel& panel)
{
    const PreprocessSettings settings = panel.preprocess.settings(panel.host.decimalSeparator());
    panel.host.setHourglass();
    CancellableCommand run(panel.host);
    PreprocessProgress progress(panel.host);
    const PreprocessOutcome outcome = runPreProcess(settings, panel.ws, progress);
    run.markCancelled(outcome.cancelled);
    if (outcome.cancelled) {
        renderOutcome(outcome, panel.host);
        return;
    }

    // The data plot, against the sample index.
    panel.charts.spectrumLine->data()->clear();
    panel.host.showPage(CommandHost::DataPage);
    panel.host.stopBanner();
    panel.charts.drawDataValues(panel.ws);
    if (outcome.completed) {
        if (outcome.spectrumComputed)
            panel.charts.drawSpectrum(panel.ws);
        if (outcome.predictedNoiseIndex)
            panel.process.showNoiseType(*outcome.predictedNoiseIndex);
        // The data page stays; the box only loses its tick.
        panel.preprocess.untickFrequencyDomainQuietly();
    }
    renderOutcome(outcome, panel.host);
}

void showFrequencyDomain(AnalysisPanel& panel)
{
    if (panel.ws.preprocessed)
        panel.host.showPage(
            panel.preprocess.frequencyDomainCheck->isChecked() ? CommandHost::SpectrumPage : CommandHost::DataPage);
}

void pickNoiseType(AnalysisPanel& panel, int index)
{
    chooseNoiseType(panel.ws, index);
}
