#include "cli/figures/report_figures_module.h"

#include "analysis/workspace.h"
#include "import/gui/file_date_text.h"
#include "report/figures/analysis_report.h"

#include <QApplication>

#include <cstdio>

extern "C" Q_DECL_EXPORT int kestraWriteAnalysisReport(const AnalysisWorkspace& ws, const ReportControls& controls,
    const char* path, char* programName, std::string& error)
{
    static_assert(std::is_same_v<decltype(kestraWriteAnalysisReport), WriteAnalysisReportFunction>);
    // The report's charts are widgets: they need an application, which opens no
    // window here and needs no display. It is given none of the arguments, which
    // are kestra-cli's alone. Qt's notices about the session it runs in (no
    // runtime folder, no display) would mix with the analysis' messages on
    // standard error; only its errors are passed on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "kestra-cli: %s\n", text.toLocal8Bit().constData());
    });
    int argc = 1;
    QApplication application(argc, &programName);
    AnalysisWorkspace dated = ws;
    dated.file_date = fileDateText(QString::fromStdString(ws.file_name)).toStdString();
    const QString message = writeAnalysisReport(dated, controls, QString::fromUtf8(path));
    if (message.isEmpty())
        return 0;
    error = message.toStdString();
    return 1;
}
