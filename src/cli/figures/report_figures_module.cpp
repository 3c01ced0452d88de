#include "cli/figures/report_figures_module.h"

#include "chart/gui/analysis_charts.h"
#include "chart/gui/kestra_chart.h"
#include "common/qtcore/file_date_text.h"
#include "report/figures/analysis_report.h"
#include "report/figures/chart_picture.h"
#include "report/render/whole_files.h"
#include "workspace/workspace.h"

#include <QApplication>

#include <cstdio>

namespace {

KestraChart* namedChart(const AnalysisCharts& charts, const std::string& name)
{
    if (name == "sigma")
        return charts.sigmaTauChart;
    if (name == "data")
        return charts.dataChart;
    return name == "spectrum" ? charts.spectrumChart : nullptr;
}

QString writeFigureFiles(const AnalysisWorkspace& ws, const FigureFiles& files)
{
    AnalysisCharts charts;
    drawAnalysisCharts(charts, ws);
    if (!files.reportPath.empty()) {
        AnalysisWorkspace dated = ws;
        dated.file_date = fileDateText(QString::fromStdString(ws.file_name)).toStdString();
        const QString message
            = writeAnalysisReport(dated, files.reportControls, charts, QString::fromUtf8(files.reportPath));
        if (!message.isEmpty())
            return message;
    }
    for (const PlotFile& plot : files.plots) {
        KestraChart* chart = namedChart(charts, plot.chart);
        if (!chart)
            return QStringLiteral("there is no chart '%1'").arg(QString::fromStdString(plot.chart));
        const QString message = saveChartPicture(*chart, QString::fromUtf8(plot.path), ChartPictureSettings {});
        if (!message.isEmpty())
            return message;
    }
    return {};
}

} // namespace

extern "C" Q_DECL_EXPORT int kestraWriteFigureFiles(
    const AnalysisWorkspace& ws, const FigureFiles& files, char* programName, std::string& error)
{
    static_assert(std::is_same_v<decltype(kestraWriteFigureFiles), WriteFigureFilesFunction>);
    // The charts are widgets: they need an application, which opens no window
    // here and needs no display. It is given none of the arguments, which are
    // kestra-cli's alone. Qt's notices about the session it runs in (no
    // runtime folder, no display) would mix with the analysis' messages on
    // standard error; only its errors are passed on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The module has its own copy of the file writing: it waits for a FIFO's
    // reader as kestra-cli does.
    setWaitForFifoReaders(true);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "kestra-cli: %s\n", text.toLocal8Bit().constData());
    });
    int argc = 1;
    QApplication application(argc, &programName);
    const QString message = writeFigureFiles(ws, files);
    if (message.isEmpty())
        return 0;
    error = message.toStdString();
    return 1;
}
