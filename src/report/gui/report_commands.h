#pragma once

#include "report/render/prepared_report.h"

#include <QString>

#include <functional>

class AnalysisCharts;
class CommandHost;
struct AnalysisWorkspace;
struct FileFolders;
struct ReportControls;

// Generate Report, Save Results and Load Report: the report template filled
// from the workspace, the controls and the live charts, prepared into sheets,
// previewed, saved to a report file or read back from one.
class ReportCommands {
public:
    // `controls` gives the settings of the control column that the report
    // prints; it may first settle the column for the report (the spectrum
    // view gives way to the data).
    ReportCommands(CommandHost& host, const AnalysisWorkspace& ws, const AnalysisCharts& charts, FileFolders& folders,
        std::function<ReportControls()> controls)
        : host_(host)
        , ws_(ws)
        , charts_(charts)
        , folders_(folders)
        , controls_(std::move(controls))
    {
    }

    void generateReport();
    void saveResults();
    void loadReport();
    // The report file at `path` in the preview, as Load Report shows it.
    void openReport(const QString& path);

private:
    PreparedReport prepareResultsReport();
    void showReport(PreparedReport report);

    CommandHost& host_;
    const AnalysisWorkspace& ws_;
    const AnalysisCharts& charts_;
    FileFolders& folders_;
    std::function<ReportControls()> controls_;
};
