#include "import/gui/load_data_command.h"

#include "common/command_cancelled.h"
#include "common/gui/cancellable_command.h"
#include "common/gui/dialogs.h"
#include "common/gui/file_folders.h"
#include "common/gui/host_progress_sink.h"
#include "common/gui/outcome_rendering.h"
#include "common/message_titles.h"
#include "common/qtcore/file_date_text.h"
#include "import/gui/load_data_dialog.h"
#include "import/load_data.h"
#include "workspace/workspace.h"

#include <QFileInfo>

namespace {

// Data files come with any of these extensions (or none), compressed by gzip
// or not: every file stays one filter away. The dialogs match patterns
// regardless of case.
const QString kOpenFilter = QStringLiteral("Data files (*.dat *.txt *.csv *.tsv *.gz);;All files (*)");

// The window's part of a load: the status, the progress caption and the
// hourglass while the file is scanned and read, the Load Data File dialog
// for the choice of rows.
class WindowLoadSteps : public LoadDataSteps {
public:
    WindowLoadSteps(CommandHost& host, const LoadDataRequest& request, const QString& path)
        : host_(host)
        , request_(request)
        , path_(path)
        , progress_(host)
    {
    }

    void scanStarts() override
    {
        host_.setStatusText(0, QString::fromLatin1(kLoadingDataFileStatus));
        host_.setProgressLabel(QString::fromLatin1(kScanningFileCaption));
        host_.setHourglass();
    }

    std::optional<LoadChoice> chooseRows(
        const DataFileScan& scan, const std::string& fileDate, char decimalSeparator) override
    {
        host_.setArrow();
        // A scan that failed on a line is reported as ever; the dialog then
        // lets the user give the header lines that get round it.
        if (scan.failed())
            host_.dialogs().message(QString::fromLatin1(kErrorTitle), QString::fromStdString(scan.error));
        LoadDataDialog dialog(host_.dialogParent(), path_, QString::fromStdString(fileDate), scan, decimalSeparator);
        dialog.setRescan(
            [this](std::int64_t headerLines) {
                try {
                    return ScanDataFile(*source_, request_.decimalSeparator, progress_, headerLines);
                } catch (const CommandCancelled&) {
                    DataFileScan cancelled;
                    cancelled.opened = true;
                    cancelled.error = kLoadDataCancelledText;
                    return cancelled;
                }
            },
            request_.headerLineCount);
        host_.dialogs().showModal(dialog);
        LoadChoice choice = dialog.choice();
        if (!choice.validated)
            return std::nullopt;
        return choice;
    }

    void sourceOpened(const DataFileSource& source) override { source_ = &source; }

    void waitingForData(const std::string& text) override { host_.setProgressLabel(QString::fromStdString(text)); }

    void readStarts() override
    {
        host_.setProgressLabel(QString::fromLatin1(kReadingFileCaption));
        host_.setHourglass();
    }

    void readEnds() override
    {
        host_.setProgress(0);
        host_.setProgressLabel(QString());
    }

    ProgressSink& progress() override { return progress_; }

    bool choosesAfterFailedScan() const override { return true; }

private:
    CommandHost& host_;
    const LoadDataRequest& request_;
    QString path_;
    HostProgressSink progress_;
    const DataFileSource* source_ = nullptr;
};

} // namespace

bool LoadDataCommand::loadChosenFile()
{
    CancellableCommand run(host_);
    host_.showPage(CommandHost::WelcomePage);
    host_.startBanner();
    const std::optional<QString> chosen = host_.dialogs().openFile(QString(), kOpenFilter, folders_.data);
    if (!chosen) {
        run.markCancelled(true);
        return false;
    }
    return load(*chosen, run);
}

bool LoadDataCommand::loadDroppedFiles(const QStringList& files)
{
    if (files.size() > 1) {
        host_.dialogs().message(QString::fromLatin1(kWarningTitle), QStringLiteral("Only one file please!!"));
        return false;
    }
    if (files.isEmpty())
        return false;
    return loadFile(files.front());
}

bool LoadDataCommand::loadFile(const QString& path)
{
    CancellableCommand run(host_);
    host_.showPage(CommandHost::WelcomePage);
    host_.startBanner();
    return load(path, run);
}

bool LoadDataCommand::load(const QString& path, CancellableCommand& run)
{
    LoadDataRequest request;
    request.path = path.toStdString();
    request.fileDate = fileDateText(path).toStdString();
    request.decimalSeparator = host_.decimalSeparator();
    request.limits = limits_;
    WindowLoadSteps steps(host_, request, path);
    const LoadDataOutcome outcome = runLoadData(request, steps, ws_);
    run.markCancelled(outcome.cancelled);
    host_.setDecimalSeparator(outcome.decimalSeparator);
    if (outcome.logRestarts)
        host_.clearLog();
    renderOutcome(outcome, host_);
    if (outcome.completed)
        folders_.data = QFileInfo(path).absolutePath();
    return outcome.completed;
}
