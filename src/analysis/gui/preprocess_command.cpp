#include "analysis/gui/preprocess_command.h"

#include "analysis/gui/analysis_panel.h"
#include "analysis/gui/preprocess_controls.h"
#include "analysis/gui/process_controls.h"
#include "analysis/noise_selection.h"
#include "chart/gui/kestra_chart.h"
#include "common/gui/cancellable_command.h"
#include "common/gui/edit_values.h"
#include "common/gui/host_progress_sink.h"
#include "common/gui/outcome_rendering.h"
#include "workspace/noise_types.h"

#include <QCheckBox>

#include <limits>

void runPreprocessCommand(AnalysisPanel& panel)
{
    PreprocessSettings settings = panel.preprocess.settings(panel.host.decimalSeparator());
    // The drift's log line gives a linear drift of frequency data per day at
    // the Tau(0) in force; a Tau(0) that is not a number only leaves it out.
    settings.phaseData = panel.process.phaseToFrequencyCheck->isChecked();
    try {
        settings.tau0 = floatFromEdit(panel.process.tau0Edit, panel.host.decimalSeparator());
    } catch (const ConversionError&) {
        settings.tau0 = std::numeric_limits<double>::quiet_NaN();
    }
    panel.host.setHourglass();
    CancellableCommand run(panel.host);
    // A series long enough for a report shows the bar until the data page comes.
    WelcomePageProgress progress(panel.host, kPreprocessingCaption);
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
        // "per τ (identified)" stays until the user changes it.
        if (outcome.predictedNoiseIndex && !panel.process.identifiesNoisePerTau())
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
    // "per τ (identified)" is no noise type of the series: Process reads it
    // from the list and identifies the noise at each τ.
    if (index != ProcessControls::kNoiseIdentifiedPerTauIndex)
        chooseNoiseType(panel.ws, index);
}

void showNoiseForDataKind(AnalysisPanel& panel)
{
    if (panel.ws.preprocessed && panel.ws.noise_predicted && !panel.process.identifiesNoisePerTau())
        panel.process.showNoiseType(
            noiseIndexFromCode(noiseCodeInForce(panel.ws, panel.process.phaseToFrequencyCheck->isChecked())));
}
