#include "report/gui/report_commands.h"

#include "common/gui/command_host.h"
#include "common/gui/dialogs.h"
#include "common/gui/file_folders.h"
#include "common/message_titles.h"
#include "report/figures/analysis_report.h"
#include "report/gui/report_preview.h"
#include "report/render/report_file.h"
#include "report/report_texts.h"
#include "workspace/workspace.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

const QString kReportFilter = QStringLiteral("Report File (*.frp)");

} // namespace

PreparedReport ReportCommands::prepareResultsReport()
{
    const ReportControls controls = controls_();
    host_.setHourglass();
    PreparedReport prepared = prepareAnalysisReport(ws_, controls, charts_);
    host_.setArrow();
    return prepared;
}

void ReportCommands::showReport(PreparedReport report)
{
    ReportPreview preview(std::move(report), host_.dialogs(), folders_.report, host_.dialogParent());
    host_.dialogs().showModal(preview);
}

void ReportCommands::generateReport()
{
    showReport(prepareResultsReport());
}

void ReportCommands::saveResults()
{
    if (!ws_.processed) {
        host_.dialogs().message(QString::fromLatin1(kWarningTitle), QStringLiteral("You Must Process Before !!"));
        return;
    }
    const PreparedReport report = prepareResultsReport();
    const std::optional<SaveChoice> chosen
        = host_.dialogs().saveFile(QStringLiteral("Save Results to a File"), kReportFilter, folders_.report);
    if (!chosen)
        return;
    QString path = chosen->path;
    if (!path.contains(QStringLiteral(".frp")))
        path += QStringLiteral(".frp");
    const QString error = saveReportFile(report, path);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    folders_.report = QFileInfo(path).absolutePath();
}

void ReportCommands::loadReport()
{
    const std::optional<QString> path
        = host_.dialogs().openFile(QStringLiteral("Load a report"), kReportFilter, folders_.report);
    if (path)
        openReport(*path);
}

void ReportCommands::openReport(const QString& path)
{
    ReportReadResult loaded = loadReportFile(path);
    if (!loaded.report)
        throw std::runtime_error(loaded.error.toStdString());
    folders_.report = QFileInfo(path).absolutePath();
    showReport(std::move(*loaded.report));
}
