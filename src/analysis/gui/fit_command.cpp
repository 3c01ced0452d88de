// Fit: a line through the ADEV curve on log-log scales, drawn on the
// sigma-tau chart when "Show the Line" is checked.

#include "analysis/line_fit.h"
#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "common/gui/colour_swatch.h"
#include "common/gui/edit_values.h"

#include <QCheckBox>

void TForm1::Fit_btn_Click()
{
    FitSettings settings;
    settings.removeFromBegin = integerFromEdit(Edit5);
    settings.removeFromEnd = integerFromEdit(Edit6);
    if (CheckBox10->isChecked())
        settings.fixedSlope = floatFromEdit(Edit4, decimalSeparator_);

    const FitOutcome outcome = fitSigmaTau(settings, ws_);
    if (outcome.completed && Showline_chkbx_->isChecked()) {
        drawFitLine(ws_, Shape5->colour());
        Chart1->replot();
    }
    for (const std::string& line : outcome.log)
        appendLog(QString::fromStdString(line));
    if (outcome.warning)
        dialogs_->message(
            QString::fromStdString(outcome.warning->title), QString::fromStdString(outcome.warning->text));
}

void TForm1::Showline_chkbx_Click()
{
    if (!ws_.fitted)
        return;
    if (Showline_chkbx_->isChecked())
        drawFitLine(ws_, Shape5->colour());
    else
        removeFitLine();
    AdjustSigmaAxis();
}
