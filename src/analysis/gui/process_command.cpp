// Process: the window reads its controls, the core computes the deviations and
// their confidence intervals, and the window shows the progress, the log and
// the sigma-tau chart.

#include "analysis/process.h"
#include "app/main_window.h"
#include "chart/gui/sci_error_series.h"
#include "common/gui/colour_swatch.h"
#include "common/gui/edit_values.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// Progress of the deviation engine. Its first report means the settings were
// accepted and the computation starts: the window then shows the welcome page
// with the progress bar, the banner and the hourglass.
class ProcessProgress : public ProgressSink {
public:
    explicit ProcessProgress(TForm1& window)
        : window_(window)
    {
    }

    void setProgress(int percent) override
    {
        if (!started_) {
            started_ = true;
            window_.setProgressLabel(QString::fromLatin1(kComputingVariancesCaption));
            window_.setStatusText(0, QString::fromLatin1(kStdStartStatus));
            window_.setHourglass();
            window_.startBanner();
            window_.showPage(TForm1::WelcomePage);
        }
        window_.setProgress(percent);
    }
    void letMessagesRun() override { window_.letMessagesRun(); }

private:
    TForm1& window_;
    bool started_ = false;
};

} // namespace

void TForm1::Process_btn_Click()
{
    ProcessSettings settings;
    settings.tau0 = floatFromEdit(Edit3, decimalSeparator_);
    settings.confidence = floatFromEdit(Edit8, decimalSeparator_);
    settings.phaseToFrequency = Phase2Freq_chkbx_->isChecked();
    settings.relative = Relative_Chkbx->isChecked();

    ProcessProgress progress(*this);
    const ProcessOutcome outcome = runProcess(settings, ws_, progress);
    setArrow();
    if (outcome.warning && !outcome.completed) {
        dialogs_->message(
            QString::fromStdString(outcome.warning->title), QString::fromStdString(outcome.warning->text));
        return;
    }
    if (outcome.noiseIndexToShow)
        NoiseType_Comb_->setCurrentIndex(*outcome.noiseIndexToShow); // not a pick by the user
    for (const std::string& line : outcome.log)
        appendLog(QString::fromStdString(line));
    for (const StatusText& status : outcome.statuses)
        setStatusText(status.panel, QString::fromStdString(status.text));

    // The sigma-tau chart, drawn afresh; the new results have no fitted line yet.
    showPage(SigmaTauPage);
    stopBanner();
    drawSigmaTau(ws_, sigmaTauStyle());

    if (outcome.commandStage)
        SetCommandStage(*outcome.commandStage);
}
