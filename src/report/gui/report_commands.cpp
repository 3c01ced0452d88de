// Generate Report, Save Results and Load Report: the report template filled
// from the workspace, the controls and the live charts, prepared into sheets,
// previewed, saved to a report file or read back from one.

#include "analysis/message_titles.h"
#include "app/main_window.h"
#include "chart/gui/kestra_chart.h"
#include "report/gui/report_preview.h"
#include "report/render/report_file.h"
#include "report/render/report_layout.h"
#include "report/render/report_template.h"
#include "report/report_texts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <stdexcept>

namespace {

const QString kReportFilter = QStringLiteral("Report File (*.frp)");

// A chart as a vector figure with the proportions of the report object that
// shows it: the chart is drawn at the width and resolution it has on screen.
SvgFigure chartFigure(KestraChart* chart, const TemplateObject& object)
{
    const QSizeF target = objectSizeInPoints(object);
    const int width = std::max(chart->width(), 640);
    const QSize size(width, static_cast<int>(width * target.height() / target.width()));
    return SvgFigure::record(size, chart->logicalDpiY(), [&](QPaintDevice& device) {
        QCPPainter painter(&device);
        chart->toPainter(&painter, size.width(), size.height());
    });
}

} // namespace

PreparedReport TForm1::prepareResultsReport()
{
    ReportControls controls;
    controls.multiply = CheckBox1->isChecked();
    controls.multiply_text = Edit1->text().toStdString();
    controls.add_constant = CheckBox2->isChecked();
    controls.add_constant_text = Edit2->text().toStdString();
    controls.remove_outliers = CheckBox3->isChecked();
    controls.phase_to_frequency = Phase2Freq_chkbx_->isChecked();
    ReportTemplate report = kestraReportTemplate();
    applyReportTexts(report, FillReportTexts(ws_, controls));

    if (Freq_dom_chkbx_->isChecked()) {
        const QSignalBlocker quiet(Freq_dom_chkbx_);
        Freq_dom_chkbx_->setChecked(false);
        Freq_dom_chkbx_Click();
    }

    setHourglass();
    ReportInputs inputs;
    inputs.row_count = ws_.n_tau;
    inputs.value = [this](const QString& variable, int row) -> std::optional<QString> {
        if (row < 0)
            return std::nullopt;
        const std::optional<std::string> text = frReport1GetValue(ws_, variable.toStdString(), row);
        return text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt;
    };
    // Figure 1 is the data plot, figure 2 the spectrum, figure 3 the sigma-tau plot.
    const std::pair<const char*, KestraChart*> figures[] = {{"Chart1", Chart2}, {"Chart2", Chart4}, {"Chart3", Chart1}};
    for (const auto& [name, chart] : figures)
        if (const TemplateObject* object = report.findObject(QString::fromLatin1(name), ObjectKind::Chart))
            inputs.figures[QString::fromLatin1(name)] = chartFigure(chart, *object);
    PreparedReport prepared = prepareReport(report, inputs);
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
    std::optional<QString> path = dialogs_->saveFile(QStringLiteral("Save Results to a File"), kReportFilter, saveFolder_);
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
