#include "report/gui/plot_output_commands.h"

#include "chart/gui/analysis_charts.h"
#include "chart/gui/kestra_chart.h"
#include "common/app_texts.h"
#include "common/gui/command_host.h"
#include "common/gui/dialogs.h"
#include "common/gui/file_folders.h"
#include "common/gui/typed_path.h"
#include "common/message_titles.h"
#include "report/gui/chart_output.h"
#include "report/gui/plot_edit_dialog.h"
#include "report/gui/save_plot_dialog.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <stdexcept>

KestraChart* PlotOutputCommands::currentChart() const
{
    switch (host_.currentPage()) {
    case CommandHost::SigmaTauPage:
        return charts_.sigmaTauChart;
    case CommandHost::DataPage:
        return charts_.dataChart;
    case CommandHost::SpectrumPage:
        return charts_.spectrumChart;
    default:
        return nullptr;
    }
}

void PlotOutputCommands::printPlot()
{
    if (host_.currentPage() == CommandHost::WelcomePage) {
        host_.dialogs().message(QString::fromLatin1(kWarningTitle), QStringLiteral("Nothing to be printed"));
        return;
    }
    charts_.sigmaTauChart->setPrintProportional(true);
    charts_.dataChart->setPrintProportional(true);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!host_.dialogs().choosePrinter(printer))
        return;
    // The data page prints its plot; the sigma-tau and spectrum pages print the
    // sigma-tau plot.
    printChart(host_.currentPage() == CommandHost::DataPage ? charts_.dataChart : charts_.sigmaTauChart, &printer);
}

void PlotOutputCommands::copyAsMetafile()
{
    if (KestraChart* chart = currentChart()) {
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/svg+xml"), chartAsSvg(chart));
        mime->setData(QStringLiteral("image/x-emf"), chartAsEmf(chart));
        QGuiApplication::clipboard()->setMimeData(mime);
    }
}

void PlotOutputCommands::copyAsBitmap()
{
    if (KestraChart* chart = currentChart())
        QGuiApplication::clipboard()->setImage(chartAsImage(chart));
}

void PlotOutputCommands::plotOptions()
{
    if (KestraChart* chart = currentChart()) {
        PlotEditDialog editor(chart, host_.dialogParent());
        host_.dialogs().showModal(editor);
    }
}

void PlotOutputCommands::plotPreview()
{
    KestraChart* chart = currentChart();
    if (!chart)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, host_.dialogParent());
    preview.setWindowTitle(QString::fromLatin1(AppTexts::kMainCaption) + QStringLiteral(" : Plot Preview"));
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, [chart](QPrinter* target) { printChart(chart, target); });
    host_.dialogs().showModal(preview);
}

void PlotOutputCommands::savePlotAs()
{
    KestraChart* chart = currentChart();
    if (!chart)
        return;
    const std::optional<SaveChoice> chosen = host_.dialogs().saveFile(
        QStringLiteral("Save Plot As"), QString::fromLatin1(kChartPictureFilter), folders_.report);
    if (!chosen)
        return;
    const QString path = typedPath(*chosen, isChartPictureType);
    SavePlotDialog dialog(
        pictureSettings_, QFileInfo(path).suffix().toLower() == QLatin1String("png"), host_.dialogParent());
    if (host_.dialogs().showModal(dialog) != QDialog::Accepted)
        return;
    pictureSettings_ = dialog.settings();
    const QString error = saveChartPicture(*chart, path, pictureSettings_);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}
