// Generate Report, Save Results and Load Report: the report template filled
// from the workspace, the controls and the live charts, prepared into sheets,
// previewed, saved to a report file or read back from one.

#include "app/main_window.h"
#include "common/message_titles.h"
#include "report/figures/analysis_report.h"
#include "report/gui/report_preview.h"
#include "report/render/report_file.h"
#include "report/report_texts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <stdexcept>

namespace {

const QString kReportFilter = QStringLiteral("Report File (*.frp)");

} // namespace

PreparedReport TForm1::prepareResultsReport()
{
    ReportControls controls;
    controls.multiply = CheckBox1->isChecked();
    controls.multiplyText = Edit1->text().toStdString();
    controls.addConstant = CheckBox2->isChecked();
    controls.addConstantText = Edit2->text().toStdString();
    controls.removeOutliers = CheckBox3->isChecked();
    controls.phaseToFrequency = Phase2Freq_chkbx_->isChecked();

    if (Freq_dom_chkbx_->isChecked()) {
        const QSignalBlocker quiet(Freq_dom_chkbx_);
        Freq_dom_chkbx_->setChecked(false);
        Freq_dom_chkbx_Click();
    }

    setHourglass();
    PreparedReport prepared = prepareAnalysisReport(ws_, controls, *this);
    setArrow();
    return prepared;
}

void TForm1::showReport(PreparedReport report)
{
    ReportPreview preview(std::move(report), *dialogs_, this);
    dialogs_->showModal(preview);
}

void TForm1::Printreport1Click()
{
    showReport(prepareResultsReport());
}

void TForm1::SaveResults1Click()
{
    if (!ws_.processed) {
        dialogs_->message(QString::fromLatin1(kWarningTitle), QStringLiteral("You Must Process Before !!"));
        return;
    }
    const PreparedReport report = prepareResultsReport();
    std::optional<QString> path
        = dialogs_->saveFile(QStringLiteral("Save Results to a File"), kReportFilter, saveFolder_);
    if (!path)
        return;
    if (!path->contains(QStringLiteral(".frp")))
        *path += QStringLiteral(".frp");
    const QString error = saveReportFile(report, *path);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

void TForm1::LoadReport1Click()
{
    const std::optional<QString> path = dialogs_->openFile(QStringLiteral("Load a report"), kReportFilter, openFolder_);
    if (!path)
        return;
    ReportReadResult loaded = loadReportFile(*path);
    if (!loaded.report) {
        dialogs_->message(QString::fromLatin1(kErrorTitle), loaded.error);
        return;
    }
    showReport(std::move(*loaded.report));
}
