// The plot panel: the sigma-tau, data and spectrum charts, the curve and error
// bar check boxes, the colour swatches and the vertical axis rule of the
// sigma-tau chart.

#include "analysis/sigma_axis_range.h"
#include "app/colour_swatch.h"
#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "chart/gui/printf_tickers.h"
#include "chart/gui/sci_error_series.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

QFont pixelFont(int pixels, bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Sans")); // has the Greek letters
    font.setPixelSize(pixels);
    font.setItalic(italic);
    return font;
}

void styleLogAxis(QCPAxis* axis, const QColor& minorGrid)
{
    auto ticker = QSharedPointer<PrintfLogTicker>::create("%5.5g");
    ticker->setSubTickCount(8);
    axis->setScaleType(QCPAxis::stLogarithmic);
    axis->setTicker(ticker);
    axis->setNumberFormat(QStringLiteral("g")); // the ticker's own text, no typeset powers
    axis->setBasePen(Qt::NoPen);
    axis->grid()->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    axis->grid()->setSubGridVisible(true);
    axis->grid()->setSubGridPen(QPen(minorGrid, 0, Qt::DotLine));
}

void styleLinearAxis(QCPAxis* axis, const char* format, const QString& title, int titlePixels)
{
    axis->setTicker(QSharedPointer<PrintfTicker>::create(format));
    axis->setNumberFormat(QStringLiteral("g")); // the ticker's own text, no typeset powers
    axis->setLabel(title);
    axis->setLabelFont(pixelFont(titlePixels));
}

QCPGraph* lineSeries(KestraChart* chart, const QString& title, const QColor& colour,
                     QCPScatterStyle::ScatterShape marker, double markerSize)
{
    QCPGraph* graph = chart->addGraph();
    graph->setName(title);
    graph->setPen(QPen(colour, 1));
    graph->setScatterStyle(QCPScatterStyle(marker, colour, colour, markerSize));
    return graph;
}

// A fast line: no markers; QCustomPlot's adaptive sampling skips points that
// would fall on a pixel already drawn, so millions of values draw quickly.
QCPGraph* fastLineSeries(KestraChart* chart, const QString& title, const QColor& colour, int width = 1)
{
    QCPGraph* graph = chart->addGraph();
    graph->setName(title);
    graph->setPen(QPen(colour, width));
    graph->setAdaptiveSampling(true);
    graph->removeFromLegend();
    return graph;
}

void setSeriesColour(QCPGraph* graph, const QColor& colour)
{
    QPen pen = graph->pen();
    pen.setColor(colour);
    graph->setPen(pen);
    QCPScatterStyle marker = graph->scatterStyle();
    marker.setPen(QPen(colour));
    marker.setBrush(colour);
    graph->setScatterStyle(marker);
}

// Puts the series in its chart's legend, its entry in the series' colour, or
// takes it out.
void showInLegend(QCPAbstractPlottable* series, bool shown)
{
    if (!shown) {
        series->removeFromLegend();
        return;
    }
    series->addToLegend();
    if (auto* item = qobject_cast<QCPPlottableLegendItem*>(series->parentPlot()->legend->itemWithPlottable(series)))
        item->setTextColor(series->pen().color());
}

void clearGraph(QCPGraph* graph)
{
    graph->data()->clear();
}

} // namespace

void TForm1::createCharts()
{
    Chart1 = new KestraChart(QStringLiteral("Allan STD DEV"));
    styleLogAxis(Chart1->xAxis, Qt::gray);
    styleLogAxis(Chart1->yAxis, QColor(192, 192, 192));
    Chart1->xAxis->setLabel(QStringLiteral("τ"));
    Chart1->xAxis->setLabelFont(pixelFont(21, true));
    Chart1->yAxis->setLabel(QStringLiteral("σ(τ)"));
    Chart1->yAxis->setLabelFont(pixelFont(24));
    Chart1->legend->setVisible(true);
    Chart1->legend->setFont(pixelFont(12));
    Chart1->legend->setBorderPen(QPen(Qt::gray));
    Chart1->setMarksTip(true);
    Chart1->setFullView([this] { AdjustSigmaAxis(); });
    Sigma_plot = lineSeries(Chart1, QStringLiteral("ADEV"), Qt::red, QCPScatterStyle::ssSquare, 3);
    MSigma_plot = lineSeries(Chart1, QStringLiteral("MDEV"), Qt::blue, QCPScatterStyle::ssTriangle, 6);
    TSigma_plot = lineSeries(Chart1, QStringLiteral("TDEV"), Qt::green, QCPScatterStyle::ssTriangleInverted, 6);
    HSigma_plot = lineSeries(Chart1, QStringLiteral("HDEV"), Qt::gray, QCPScatterStyle::ssCircle, 5);
    LineF_plot = lineSeries(Chart1, QStringLiteral("Line Fit "), Qt::black, QCPScatterStyle::ssNone, 3);
    LineF_plot->setPen(QPen(Qt::black, 1, Qt::DotLine));

    Chart2 = new KestraChart(QStringLiteral("Data Values"));
    styleLinearAxis(Chart2->xAxis, "%5.5g", QStringLiteral("Index"), 11);
    styleLinearAxis(Chart2->yAxis, "%5.3g", QStringLiteral("Data values"), 13);
    Chart2->yAxis->setTickLength(0, 7);
    Chart2->selectionRect()->setPen(QPen(Qt::green, 1, Qt::DotLine));
    Chart2->setMarksTip(true);
    Data_plot = fastLineSeries(Chart2, QStringLiteral("Data"), Qt::red);

    Chart4 = new KestraChart(QStringLiteral("PSD of Data"));
    styleLinearAxis(Chart4->xAxis, "%5.5g", QStringLiteral("log(F/Fs)"), 11);
    styleLinearAxis(Chart4->yAxis, "%5.5g", QStringLiteral("Log(PSD)"), 11);
    Chart4->setMarksTip(true);
    PSD_line = fastLineSeries(Chart4, QStringLiteral("PSD_Line"), Qt::red, 2);
    PSD_plot = fastLineSeries(Chart4, QStringLiteral("PSD"), QColor(0, 0, 128));

    for (QCPGraph* g : {Sigma_plot, MSigma_plot, TSigma_plot, HSigma_plot, LineF_plot})
        g->removeFromLegend();
}

void TForm1::createConfidenceBoundSeries()
{
    const auto bound = [this](const QString& title, TErrorSeriesStyle style) {
        auto* series = new TSciErrorSeries(Chart1->xAxis, Chart1->yAxis);
        series->setName(title);
        series->setMarkerVisible(false);
        series->SetSeriesColor(Qt::red);
        series->SetErrorWidth(500);
        series->SetErrorStyle(style);
        series->removeFromLegend();
        return series;
    };
    LowerBound_plot = bound(QStringLiteral("Lower Bound"), essBottom);
    UpperBound_plot = bound(QStringLiteral("Upper Bound"), essTop);

    for (QCPAbstractPlottable* series : std::initializer_list<QCPAbstractPlottable*>{
             Sigma_plot, MSigma_plot, TSigma_plot, LowerBound_plot, UpperBound_plot, Data_plot, PSD_plot, PSD_line})
        KestraChart::setValueFormat(series, "%5.2g");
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

void TForm1::AdjustSigmaAxis()
{
    // The automatic ranges are those of the series shown.
    Chart1->xAxis->rescale(true);
    Chart1->yAxis->rescale(true);
    const QCPRange taus = Chart1->xAxis->range();
    QCPRange sigmas = Chart1->yAxis->range();
    if (const auto fixed = decadeRuleRange(sigmas.lower, sigmas.upper))
        sigmas = QCPRange(fixed->minimum, fixed->maximum);
    KestraChart::setInsetRange(Chart1->xAxis, taus.lower, taus.upper);
    KestraChart::setInsetRange(Chart1->yAxis, sigmas.lower, sigmas.upper);
    Chart1->replot();
}

void TForm1::redrawAdevCurve()
{
    // The ADEV curve, and its bars when "Error Bar" is checked, from the last
    // results, whether or not the current data have been processed.
    clearGraph(Sigma_plot);
    LowerBound_plot->clear();
    UpperBound_plot->clear();
    const bool curve = CheckBox6->isChecked();
    const bool bars = curve && CheckBox9->isChecked();
    if (curve) {
        setSeriesColour(Sigma_plot, Shape1->colour());
        for (int i = 1; i <= ws_.n_tau; ++i) {
            const auto k = static_cast<std::size_t>(i);
            Sigma_plot->addData(ws_.tau(k), ws_.adev(k));
            if (bars) {
                LowerBound_plot->AddErrorPoint(ws_.tau(k), ws_.adev(k), ws_.lbar(k));
                UpperBound_plot->AddErrorPoint(ws_.tau(k), ws_.adev(k), ws_.hbar(k));
            }
        }
    }
    showInLegend(Sigma_plot, curve);
    showInLegend(LowerBound_plot, bars);
    showInLegend(UpperBound_plot, bars);
}

void TForm1::CheckBox6Click()
{
    redrawAdevCurve();
    AdjustSigmaAxis();
}

void TForm1::CheckBox9Click()
{
    // The ADEV redraw empties the bounds and brings them back only with the curve.
    CheckBox6Click();
}

void TForm1::redrawDeviationCurve(QCPGraph* series, const QCheckBox* box, const NamedVector& values,
                                  const ColourSwatch* swatch)
{
    clearGraph(series);
    if (box->isChecked()) {
        setSeriesColour(series, swatch->colour());
        for (int i = 1; i <= ws_.n_tau; ++i)
            series->addData(ws_.tau(static_cast<std::size_t>(i)), values(static_cast<std::size_t>(i)));
    }
    showInLegend(series, box->isChecked());
}

// The MDEV, TDEV and HDEV boxes redraw their curve only from results that
// belong to the current data.
void TForm1::CheckBox7Click()
{
    if (ws_.processed) {
        redrawDeviationCurve(MSigma_plot, CheckBox7, ws_.mdev, Shape2);
        AdjustSigmaAxis();
    }
}

void TForm1::CheckBox8Click()
{
    if (ws_.processed) {
        redrawDeviationCurve(TSigma_plot, CheckBox8, ws_.tdev, Shape3);
        AdjustSigmaAxis();
    }
}

void TForm1::CheckBox4Click()
{
    if (ws_.processed) {
        redrawDeviationCurve(HSigma_plot, CheckBox4, ws_.hdev, Shape4);
        AdjustSigmaAxis();
    }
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
