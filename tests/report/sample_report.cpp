/*
 * Builds the sample report that the report tests share, with values simple enough to be worked out
 * by hand. A workspace is filled with fixed numbers, sampleInputs turns it into a template with
 * its inputs, and sampleReport prepares the sheets from both. The last two functions search a
 * finished sheet for texts.
 */
#include "sample_report.h"

#include "report/report_texts.h"

#include <QPainter>

AnalysisWorkspace sampleWorkspace(int n, const std::string& path)
{
    AnalysisWorkspace ws;
    ws.file_name = path;
    ws.file_date = "12/03/2026 10:15:00";
    ws.column_no = 1;
    ws.loaded_length = 4096;
    ws.mu.setScalar(0.5);
    ws.data_std.setScalar(1.25e-9);
    ws.t_calv.setScalar(0.125);
    ws.t_calbar.setScalar(0.0625);
    ws.pente.setScalar(-0.5);
    ws.stab.setScalar(2e-11);
    ws.processed = ws.bars_computed = ws.fitted = true;
    ws.n_tau = n;
    // Gives the vectors their length before the loop stores into them. Elements count from 1, and
    // each value is a fixed factor times i: row 3 has an ADEV of 0.000370368.
    for (NamedVector* v : { &ws.tau, &ws.adev, &ws.siginf, &ws.sigsup, &ws.mdev, &ws.tdev, &ws.hdev })
        v->assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 1; i <= n; ++i) {
        ws.tau(i) = i;
        ws.adev(i) = 0.000123456 * i;
        ws.siginf(i) = 1.1e-4 * i;
        ws.sigsup(i) = 1.3e-4 * i;
        ws.mdev(i) = 3e-5 * i;
        ws.tdev(i) = 4e-9 * i;
        ws.hdev(i) = 7e-5 * i;
    }
    return ws;
}

SampleReport sampleInputs(const AnalysisWorkspace& ws)
{
    SampleReport sample;
    applyReportTexts(sample.report, FillReportTexts(ws, {}));
    // A fixed moment, so that two preparations of one sample are the same report.
    sample.inputs.preparedAt = QDateTime(QDate(2026, 3, 12), QTime(10, 15, 30));
    sample.inputs.rowCount = ws.n_tau;
    // Captures the workspace by copy, because sampleReport passes a temporary that is gone before
    // prepareReport calls this function.
    sample.inputs.value = [ws](const QString& variable, int row) -> std::optional<QString> {
        if (const auto value = frReport1GetValue(ws, variable.toStdString(), row))
            return QString::fromStdString(*value);
        return std::nullopt;
    };
    const char* charts[] = { "Chart1", "Chart2", "Chart3" };
    for (int i = 0; i < 3; ++i) {
        const QSizeF size = objectSizeInPoints(*sample.report.findObject(charts[i], ObjectKind::Chart));
        // Drawn at the size of the chart object, so the coloured rectangle fills its whole area.
        sample.inputs.figures[charts[i]] = SvgFigure::record(size, 96, [&](QPaintDevice& device) {
            QPainter painter(&device);
            painter.fillRect(QRectF(QPointF(0, 0), size), kFigureColours[i]);
        });
    }
    return sample;
}

PreparedReport sampleReport(int n)
{
    const SampleReport sample = sampleInputs(sampleWorkspace(n));
    return prepareReport(sample.report, sample.inputs);
}

QStringList sheetTexts(const Sheet& sheet)
{
    QStringList texts;
    for (const SheetItem& item : sheet.items)
        if (const auto* text = std::get_if<TextItem>(&item))
            texts << text->text;
    return texts;
}

// Matches the whole text, padding spaces included, and returns copies that do not depend on the
// sheet.
std::vector<TextItem> textItems(const Sheet& sheet, const QString& text)
{
    std::vector<TextItem> found;
    for (const SheetItem& item : sheet.items)
        if (const auto* t = std::get_if<TextItem>(&item); t && t->text == text)
            found.push_back(*t);
    return found;
}
