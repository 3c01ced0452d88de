// The plot panel's controls: the curve and error bar check boxes and the
// colour swatches, wired to the analysis charts.

#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/sci_error_series.h"
#include "common/gui/colour_swatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

CurveStyle curveStyle(const QCheckBox* box, const ColourSwatch* swatch)
{
    return { box->isChecked(), swatch->colour() };
}

} // namespace

SigmaTauStyle TForm1::sigmaTauStyle() const
{
    SigmaTauStyle style;
    style.adev = curveStyle(CheckBox6, Shape1);
    style.errorBars = CheckBox9->isChecked();
    style.mdev = curveStyle(CheckBox7, Shape2);
    style.tdev = curveStyle(CheckBox8, Shape3);
    style.hdev = curveStyle(CheckBox4, Shape4);
    style.fitLine = curveStyle(Showline_chkbx_, Shape5);
    return style;
}

void TForm1::connectPlotControls()
{
    bindCommand(CheckBox6, &QCheckBox::clicked, &TForm1::CheckBox6Click);
    bindCommand(CheckBox9, &QCheckBox::clicked, &TForm1::CheckBox9Click);
    bindCommand(CheckBox7, &QCheckBox::clicked, &TForm1::CheckBox7Click);
    bindCommand(CheckBox8, &QCheckBox::clicked, &TForm1::CheckBox8Click);
    bindCommand(CheckBox4, &QCheckBox::clicked, &TForm1::CheckBox4Click);
    bindCommand(Shape1, &ColourSwatch::pressed, &TForm1::Shape1MouseDown);
    bindCommand(Shape2, &ColourSwatch::pressed, &TForm1::Shape2MouseDown);
    bindCommand(Shape3, &ColourSwatch::pressed, &TForm1::Shape3MouseDown);
    bindCommand(Shape4, &ColourSwatch::pressed, &TForm1::Shape4MouseDown);
    bindCommand(Shape5, &ColourSwatch::pressed, &TForm1::Shape5MouseDown);
}

void TForm1::connectCommands()
{
    bindCommand(preProc_btn, &QPushButton::clicked, &TForm1::PerProcess_btn_Click);
    bindCommand(Proc_btn, &QPushButton::clicked, &TForm1::Process_btn_Click);
    bindCommand(Fit_btn, &QPushButton::clicked, &TForm1::Fit_btn_Click);
    bindCommand(Showline_chkbx_, &QCheckBox::clicked, &TForm1::Showline_chkbx_Click);
    // The box changes by a click or by PreProcess; either way the page follows it.
    bindCommand(Freq_dom_chkbx_, &QCheckBox::toggled, &TForm1::Freq_dom_chkbx_Click);
    // Only a pick by the user; the program's own selections do not come here.
    connect(NoiseType_Comb_, &QComboBox::activated, this,
        [this](int index) { runCommand([this, index] { NoiseType_Comb_Change(index); }); });
}

// The ADEV curve, and its bars when "Error Bar" is checked, from the last
// results, whether or not the current data have been processed.
void TForm1::CheckBox6Click()
{
    redrawAdevCurve(ws_, curveStyle(CheckBox6, Shape1), CheckBox9->isChecked());
    AdjustSigmaAxis();
}

void TForm1::CheckBox9Click()
{
    // The ADEV redraw empties the bounds and brings them back only with the curve.
    CheckBox6Click();
}

// The MDEV, TDEV and HDEV boxes redraw their curve only from results that
// belong to the current data.
void TForm1::redrawProcessedCurve(
    QCPGraph* series, const NamedVector& values, const QCheckBox* box, const ColourSwatch* swatch)
{
    if (ws_.processed) {
        redrawDeviationCurve(ws_, series, values, curveStyle(box, swatch));
        AdjustSigmaAxis();
    }
}

void TForm1::CheckBox7Click()
{
    redrawProcessedCurve(MSigma_plot, ws_.mdev, CheckBox7, Shape2);
}

void TForm1::CheckBox8Click()
{
    redrawProcessedCurve(TSigma_plot, ws_.tdev, CheckBox8, Shape3);
}

void TForm1::CheckBox4Click()
{
    redrawProcessedCurve(HSigma_plot, ws_.hdev, CheckBox4, Shape4);
}

bool TForm1::chooseSwatchColour(ColourSwatch* swatch)
{
    const std::optional<QColor> chosen = dialogs_->chooseColour(swatch->colour());
    if (!chosen)
        return false;
    swatch->setColour(*chosen);
    return true;
}

void TForm1::Shape1MouseDown()
{
    if (!chooseSwatchColour(Shape1))
        return;
    setSeriesColour(Sigma_plot, Shape1->colour());
    LowerBound_plot->SetSeriesColor(Shape1->colour());
    UpperBound_plot->SetSeriesColor(Shape1->colour());
    Chart1->replot();
}

void TForm1::recolourCurve(ColourSwatch* swatch, QCPGraph* series)
{
    if (chooseSwatchColour(swatch)) {
        setSeriesColour(series, swatch->colour());
        Chart1->replot();
    }
}

void TForm1::Shape2MouseDown()
{
    recolourCurve(Shape2, MSigma_plot);
}

void TForm1::Shape3MouseDown()
{
    recolourCurve(Shape3, TSigma_plot);
}

void TForm1::Shape4MouseDown()
{
    recolourCurve(Shape4, HSigma_plot);
}

void TForm1::Shape5MouseDown()
{
    recolourCurve(Shape5, LineF_plot);
}
