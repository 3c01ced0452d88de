// PreProcess, the "Noise Type" list and the "Frequency Domain" box: the window
// reads its controls, the core computes, and the data and spectrum charts show
// the outcome.

#include "analysis/noise_selection.h"
#include "analysis/preprocess.h"
#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "common/gui/edit_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

void TForm1::PerProcess_btn_Click()
{
    PreprocessSettings settings;
    settings.c = CheckBox1->isChecked() ? floatFromEdit(Edit1, decimalSeparator_) : 1.0;
    settings.a = CheckBox2->isChecked() ? floatFromEdit(Edit2, decimalSeparator_) : 0.0;
    settings.removeOutliers = CheckBox3->isChecked();
    setHourglass();
    const PreprocessOutcome outcome = runPreProcess(settings, ws_);

    // The data plot, against the sample index.
    PSD_line->data()->clear();
    showPage(DataPage);
    stopBanner();
    drawDataValues(ws_);

    for (const std::string& line : outcome.log)
        appendLog(QString::fromStdString(line));
    if (!outcome.completed) {
        setArrow();
        if (outcome.warning)
            dialogs_->message(
                QString::fromStdString(outcome.warning->title), QString::fromStdString(outcome.warning->text));
        return;
    }
    for (const StatusText& status : outcome.statuses)
        setStatusText(status.panel, QString::fromStdString(status.text));
    if (outcome.spectrumComputed)
        drawSpectrum(ws_);
    if (outcome.predictedNoiseIndex)
        NoiseType_Comb_->setCurrentIndex(*outcome.predictedNoiseIndex); // not a pick by the user
    {
        // The data page stays; the box only loses its tick.
        const QSignalBlocker quiet(Freq_dom_chkbx_);
        Freq_dom_chkbx_->setChecked(false);
    }
    setArrow();
    if (outcome.commandStage)
        SetCommandStage(*outcome.commandStage);
    if (outcome.warning)
        dialogs_->message(
            QString::fromStdString(outcome.warning->title), QString::fromStdString(outcome.warning->text));
}

void TForm1::NoiseType_Comb_Change(int index)
{
    chooseNoiseType(ws_, index);
}

void TForm1::Freq_dom_chkbx_Click()
{
    if (ws_.preprocessed)
        showPage(Freq_dom_chkbx_->isChecked() ? SpectrumPage : DataPage);
}
