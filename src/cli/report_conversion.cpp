#include "cli/report_conversion.h"

#include "report/render/report_file.h"
#include "report/render/report_output.h"

#include <QGuiApplication>

#include <cstdio>

int convertReport(const std::string& from, const std::string& to, char* programName)
{
    // The exports lay out texts and paint pictures, which needs an application
    // of QtGui; it opens no window and needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "kestra-cli: %s\n", text.toLocal8Bit().constData());
    });
    int argc = 1;
    QGuiApplication application(argc, &programName);
    const ReportReadResult loaded = loadReportFile(QString::fromLocal8Bit(from.c_str()));
    if (!loaded.report) {
        std::fprintf(stderr, "kestra-cli: %s\n", loaded.error.toLocal8Bit().constData());
        return 1;
    }
    const QString error = saveReportAs(*loaded.report, QString::fromLocal8Bit(to.c_str()));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "kestra-cli: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
