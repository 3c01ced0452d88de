// Print Plot, Copy As MetaFile, Copy As BitMap, Plot Options and Plot Preview:
// the plot on screen sent to the printer, the clipboard, the editor or a print
// preview. The welcome page has no plot.

#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "common/app_texts.h"
#include "common/message_titles.h"
#include "report/gui/chart_output.h"
#include "report/gui/plot_edit_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrinter>

KestraChart* TForm1::currentChart() const
{
    switch (currentPage()) {
    case SigmaTauPage:
        return Chart1;
    case DataPage:
        return Chart2;
    case SpectrumPage:
        return Chart4;
    default:
        return nullptr;
    }
}

void TForm1::PrintSetup1Click()
{
    if (currentPage() == WelcomePage) {
        dialogs_->message(QString::fromLatin1(kWarningTitle), QStringLiteral("Nothing to be printed"));
        return;
    }
    chartsPrintProportional_ = true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!dialogs_->choosePrinter(printer))
        return;
    // The data page prints its plot; the sigma-tau and spectrum pages print the
    // sigma-tau plot.
    printChart(currentPage() == DataPage ? Chart2 : Chart1, &printer, chartsPrintProportional_);
}

void TForm1::CopyAs1Click()
{
    if (KestraChart* chart = currentChart()) {
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/svg+xml"), chartAsSvg(chart));
        mime->setData(QStringLiteral("image/x-emf"), chartAsEmf(chart));
        QGuiApplication::clipboard()->setMimeData(mime);
    }
}

void TForm1::CopyAsBitMap1Click()
{
    if (KestraChart* chart = currentChart())
        QGuiApplication::clipboard()->setImage(chartAsImage(chart));
}

void TForm1::PlotOptions1Click()
{
    if (KestraChart* chart = currentChart()) {
        PlotEditDialog editor(chart, this);
        dialogs_->showModal(editor);
    }
}

void TForm1::PlotPreview1Click()
{
    KestraChart* chart = currentChart();
    if (!chart)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QString::fromLatin1(AppTexts::kMainCaption) + QStringLiteral(" : Plot Preview"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
        [this, chart](QPrinter* target) { printChart(chart, target, chartsPrintProportional_); });
    dialogs_->showModal(preview);
}
