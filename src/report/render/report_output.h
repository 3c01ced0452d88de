#pragma once

#include "report/render/prepared_report.h"

#include <QString>

// Whether a file name's type names one of the report's outputs: the report file
// (.frp) or an export (.pdf, .rtf, .html, .htm, .png, .jpg, .jpeg, .bmp, .gif,
// .svg, .emf, .wmf), in any letter case.
bool isReportOutputType(const QString& path);

// Writes `report` to `path` in the format its file type names; a file of any
// other type becomes a report file. Returns the error text, empty on success.
QString saveReportAs(const PreparedReport& report, const QString& path);
