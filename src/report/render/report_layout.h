#pragma once

#include "report/render/prepared_report.h"
#include "report/render/report_template.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <functional>
#include <map>
#include <optional>

// What the caller supplies to prepare a report from a template.
struct ReportInputs {
    // Rows of the per-row band (the results data set).
    int rowCount = 0;
    // The value of a bracketed variable for a row (0-based; -1 outside the
    // per-row band), or nothing to let the engine resolve [Time], [Date],
    // [Page# ] and [TotalPages] itself. A variable nobody knows stays as written.
    std::function<std::optional<QString>(const QString& variable, int row)> value;
    // Figures by chart object name, each stretched into its chart object's
    // rectangle; a chart without a figure stays empty.
    std::map<QString, SvgFigure> figures;
    // Time and date that [Time] and [Date] print, in the system's formats.
    QDateTime preparedAt = QDateTime::currentDateTime();
};

// The size of a template object in points: the size at which the caller draws
// the figure of a chart object.
QSizeF objectSizeInPoints(const TemplateObject& object);

// Flows the bands of every template page over A4 sheets: the report title once,
// page header and footer on every sheet of their page, the data bands in order,
// the per-row band once per row after its header (repeated after a page break;
// a header that keeps its rows together moves to a new sheet with them when
// they fit on one),
// growing bands extended to their wrapped texts; a growing text longer than a
// sheet continues on the next sheets, cut between lines. Two passes, so that
// [TotalPages] is known on the first sheet. Exceptions of the value callback
// pass through.
PreparedReport prepareReport(const ReportTemplate& report, const ReportInputs& inputs);
