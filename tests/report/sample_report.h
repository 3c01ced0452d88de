#pragma once

#include "report/render/prepared_report.h"
#include "report/render/report_layout.h"
#include "report/render/report_template.h"
#include "workspace/workspace.h"

#include <QColor>
#include <QStringList>

// A processed and fitted workspace of n averaging times whose table values are
// easy to recognise: tau(i) = i, adev(i) = 0.000123456 × i, ...
AnalysisWorkspace sampleWorkspace(int n, const std::string& path = "/tmp/kestra-data/clock_a.dat");

// The figure colours of the three chart objects.
inline const QColor kFigureColours[3] = { QColor(200, 0, 0), QColor(0, 160, 0), QColor(0, 0, 220) };

// The template filled from the workspace, with the workspace's table values and
// a figure per chart object: a rectangle of its colour over the whole figure.
struct SampleReport {
    ReportTemplate report = kestraReportTemplate();
    ReportInputs inputs;
};
SampleReport sampleInputs(const AnalysisWorkspace& ws);

PreparedReport sampleReport(int n);

// The texts of a sheet, in item order.
QStringList sheetTexts(const Sheet& sheet);

// The text items of a sheet whose text is `text`.
std::vector<TextItem> textItems(const Sheet& sheet, const QString& text);
